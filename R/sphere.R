#' Noise on a sphere at points
#'
#' Samples the 3D noise of an open space on a sphere, at points given by
#' longitude and latitude in degrees: noise without a seam at the date line,
#' without pinched poles, and with features of the same size everywhere,
#' for global rasters, planet textures and generative globes. With `t`,
#' a 4D space is sampled, time being its fourth coordinate, for a globe
#' that changes smoothly.
#'
#' The point of longitude `lon` and latitude `lat` is, in this order of
#' operations,
#'
#' * `x = (radius * cos(lat)) * cos(lon)`
#' * `y = (radius * cos(lat)) * sin(lon)`
#' * `z = radius * sin(lat)`
#'
#' (and the time `t` as the fourth coordinate), and its value is exactly
#' `fractal_sample(space, x, y, z, octaves = octaves, ...)` there
#' ([noise_sample()] for one octave of `"fbm"`, the default). The sines and
#' cosines are the package's own, not the platform's mathematics
#' library's, so the values are the same to the last bit on every platform:
#' each is within one unit in the last place of the true value and exact
#' at every multiple of 90 degrees. So the longitudes -180 and 180 give the
#' same bits, every longitude gives the same value at a pole, and any
#' finite angle may be given (370 degrees is 10 degrees).
#'
#' Features are about one unit of noise space across, so a sphere of
#' `radius` r shows about `2 * pi * r` of them round the equator.
#'
#' Coordinates are recycled as [noise_sample()] recycles them: one of
#' length 1 goes with any length, others must agree. A point with an `NA`,
#' `NaN` or infinite coordinate gives `NA`; points beyond the range of
#' [noise_sample()] give 0, with a warning.
#'
#' @param space An open `nimbrel_space` from [noise_space()] of 3
#'   dimensions, or 4 with `t`.
#' @param lon,lat Longitudes and latitudes in degrees: numeric vectors.
#' @param radius The radius of the sphere in noise space, a non-negative
#'   number.
#' @param t `NULL`, or the time of each point, the fourth coordinate of a 4D
#'   space, in noise space.
#' @inheritParams fractal_sample
#' @param octaves The number of octaves; 1 gives plain noise.
#' @return A double vector with one value per point.
#' @seealso [sphere_gradient()] for the slope east and north;
#'   [noise_sphere()] for a whole globe; [noise_rast()] with `sphere = TRUE`
#'   for a terra raster in longitude and latitude.
#' @export
#' @examples
#' space <- noise_space("smooth", 3, seed = 1)
#' # No seam at the date line, one value at the pole
#' sphere_sample(space, c(-180, 180), 10, radius = 2)
#' sphere_sample(space, c(0, 45, 123), 90, radius = 2)
#' # A path round the equator
#' lon <- seq(-180, 180, by = 2)
#' plot(lon, sphere_sample(space, lon, 0, radius = 2, octaves = 4), type = "l")
#' close(space)
sphere_sample <- function(space, lon, lat, radius = 1, t = NULL, octaves = 1, lacunarity = 2,
                          gain = 0.5, fractal = "fbm") {
  rlang::check_required(space)
  call <- environment()
  sphere <- sphere_points(space, lon, lat, radius, t, call)
  options <- fractal_options(octaves, lacunarity, gain, fractal, call)
  sphere_values(space, sphere, options, "value", call)
}

#' Noise on a sphere and its exact slope east and north
#'
#' Samples the noise of [sphere_sample()] together with its derivatives
#' along the sphere: how fast the value changes per unit of distance
#' travelled east and north. They are exact, not differences: the exact
#' 3D gradient of [gradient_sample()] at the point, `g`, projected on the
#' sphere's tangent plane, in this order of operations,
#'
#' * `h = (g[1] * cos(lon)) + (g[2] * sin(lon))`
#' * `east = (g[2] * cos(lon)) - (g[1] * sin(lon))`
#' * `north = (g[3] * cos(lat)) - (h * sin(lat))`
#'
#' with the package's own sines and cosines, so they are the same to the
#' last bit on every platform. Distances are in noise units, those of
#' `radius`: a step of `d` east changes the value by about `east * d`.
#' With `t`, the column `dt` holds the derivative by time.
#'
#' Slope and aspect for shading a planet follow from them: for a height
#' `value * relief` on a sphere, the slope is
#' `atan(relief * sqrt(east^2 + north^2))` and the downhill direction,
#' clockwise from north, `atan2(-east, -north)`.
#'
#' @inheritParams sphere_sample
#' @return A double matrix with one row per point and the columns `value`,
#'   `east` and `north` (and `dt` with `t`); `NA` in every column where a
#'   coordinate is not finite.
#' @seealso [gradient_sample()] for the derivatives on a plane.
#' @export
#' @examples
#' space <- noise_space("smooth", 3, seed = 1)
#' g <- sphere_gradient(space, c(10, 10), c(45, 45.001), radius = 2)
#' g
#' # North against a small difference: 0.001 degrees of latitude is
#' # 2 * pi * 2 * 0.001 / 360 noise units
#' diff(g[, "value"]) / (2 * pi * 2 * 0.001 / 360)
#' close(space)
sphere_gradient <- function(space, lon, lat, radius = 1, t = NULL, octaves = 1, lacunarity = 2,
                            gain = 0.5, fractal = "fbm") {
  rlang::check_required(space)
  call <- environment()
  sphere <- sphere_points(space, lon, lat, radius, t, call)
  options <- fractal_options(octaves, lacunarity, gain, fractal, call)
  sphere_values(space, sphere, options, "tangent", call)
}

#' A grid of noise over the whole sphere
#'
#' Makes a matrix of noise over the whole globe, for a planet texture or a
#' global test field without terra: the cells of an equirectangular grid
#' (a plate carrée) of `dim[1]` longitudes by `dim[2]` latitudes, each
#' holding [sphere_sample()] at its centre. The left and right edges join
#' without a seam, and the poles are not pinched.
#'
#' Element `[i, j]` holds the noise at the longitude
#' `((2 * i - 1) * 180) / dim[1] - 180` and the latitude
#' `((2 * j - 1) * 90) / dim[2] - 90` (computed in this order): rows run
#' from west (-180) to east, columns from south (-90) to north. That is the
#' layout [graphics::image()] draws with north up, as
#' `image(m, asp = 0.5)`, and that of the package's other grids, `[x, y]`.
#' A terra raster, whose rows run from north to south, is
#' `terra::rast(t(m)[ncol(m):1, ], extent = c(-180, 180, -90, 90),
#' crs = "EPSG:4326")`; [noise_rast()] with `sphere = TRUE` makes one
#' directly. With `t`, frame `k` is the globe at time `t[k]`, along the
#' third dimension.
#'
#' The rows share their latitude's sine and cosine, and the columns their
#' longitude's: the grid runs at the speed of a 3D [fractal_grid()] of as
#' many cells (its noise is 3D; a 2D grid of as many cells takes about a
#' third of the time), on [noise_threads()] threads, with the SIMD
#' kernels, Ctrl-C and the progress bar of every grid. A tile of [grid_tiles()] cut from
#' `dim` makes its part of the globe, for [join_tiles()].
#'
#' @param dim The number of longitudes and latitudes: 2 whole non-negative
#'   numbers, such as `c(720, 360)` for cells of half a degree; or a tile
#'   from [grid_tiles()] of such a grid.
#' @inheritParams sphere_sample
#' @param radius The radius of the sphere in noise space, a non-negative
#'   number: about `2 * pi * radius` features lie round the equator.
#' @inheritParams noise_grid
#' @param space `NULL`, or an open space from [noise_space()] of 3
#'   dimensions (4 with `t`) whose field to use, in place of `type`, `seed`
#'   and `continuous`.
#' @param t `NULL`, or the time of each frame, the fourth coordinate of 4D
#'   noise: a vector of finite numbers.
#' @return A double matrix of `dim` (an array of `c(dim, length(t))` with
#'   `t`), whose only attribute is `dim` (and `"tile"` for a tile).
#' @seealso [sphere_sample()] at any points.
#' @export
#' @examples
#' globe <- noise_sphere(c(360, 180), radius = 2, type = "smooth", seed = 1, octaves = 5)
#' image(globe, asp = 0.5, col = terrain.colors(64), useRaster = TRUE)
#' # The cell at 0.5 E, 0.5 N, sampled at its centre
#' space <- noise_space("smooth", 3, seed = 1)
#' sphere_sample(space, 0.5, 0.5, radius = 2, octaves = 5) == globe[181, 91]
#' close(space)
noise_sphere <- function(dim, radius = 2, type = "fast", seed = NULL, octaves = 1,
                         lacunarity = 2, gain = 0.5, fractal = "fbm", t = NULL,
                         continuous = FALSE, space = NULL) {
  rlang::check_required(dim)
  call <- environment()
  request <- sphere_request(dim, call)
  radius <- check_non_negative(radius, "radius", call)
  t <- check_times(t, call)
  field <- grid_field(if (is.null(t)) 3L else 4L, type, seed, continuous, space, call)
  options <- fractal_options(octaves, lacunarity, gain, fractal, call)
  reach <- max(radius, if (is.null(t)) 0 else abs(t)) * largest_scale(options)
  check_reach(reach, field$record$variant, field$record$dimensions,
    "`radius`, `t`, `octaves` or `lacunarity`", call)
  size <- request$grid
  lon <- ((2 * request$cols - 1) * 180) / size[1] - 180
  lat <- ((2 * request$rows - 1) * 90) / size[2] - 90
  sphere <- list(lon = lon, lat = lat, t = t, radius = radius, scale = 1, grid = TRUE)
  values <- sample_sphere(field$handle, with_options(drawn_record(field), options), sphere,
    "value", NULL, progress_config())
  tile_marked(values, request)
}

# The cells of a sphere grid: `grid`, the whole grid's longitudes and
# latitudes; `cols` and `rows`, the indices of those to make, all of them
# or a tile's; and the tile.
sphere_request <- function(dim, call) {
  if (inherits(dim, "nimbrel_tile")) {
    tile <- dim
    check_tile(tile, "dim", call)
    if (length(tile$dim) != 2L) {
      abort("{.arg dim} must be a tile of a grid of 2 axes: longitudes and latitudes.", call)
    }
    span <- function(k) tile$start[k] - 1L + seq_len(tile$dim[k])
    return(list(grid = tile$grid$dim, cols = span(1), rows = span(2), tile = tile))
  }
  dim <- check_dim(dim, 2L, call)
  list(grid = dim, cols = seq_len(dim[1]), rows = seq_len(dim[2]), tile = NULL)
}

check_times <- function(t, call) {
  if (is.null(t)) return(NULL)
  if (!(is.numeric(t) && !is.object(t) && length(t) >= 1L && all(is.finite(t)))) {
    abort("{.arg t} must be NULL or a vector of finite numbers, one per frame.", call)
  }
  as.double(t)
}

# The points of sphere_sample() and sphere_gradient(), checked against
# the space and recycled to one length: list(lon, lat, t, radius).
sphere_points <- function(space, lon, lat, radius, t, call) {
  check_open_space(space, call)
  rlang::check_required(lon, call = call)
  rlang::check_required(lat, call = call)
  coords <- check_coordinates(list(lon = lon, lat = lat, t = t)[c(TRUE, TRUE, !is.null(t))], call)
  if (space$dimensions != length(coords) + 1L) {
    needed <- length(coords) + 1L
    abort(c("{.arg space} has {space$dimensions} dimensions, but a sphere needs {needed}.",
      i = if (is.null(t)) {
        "Open a 3D space, or give {.arg t} for a 4D one."
      } else {
        "Open a 4D space for points in time."
      }), call)
  }
  n <- recycled_length(coords, call)
  coords <- lapply(coords, function(v) rep_len(as.double(v), n))
  c(coords, list(radius = check_non_negative(radius, "radius", call)))
}

# The routine's result for sphere points, warning of points beyond the
# range as sample_values() does.
sphere_values <- function(space, sphere, options, output, call) {
  sphere <- c(sphere, list(scale = 1, grid = FALSE))
  record <- with_options(space_record(space), options)
  values <- sample_sphere(space_handle(space), record, sphere, output, NULL, progress_config())
  far <- attr(values, "far")
  if (!is.null(far)) {
    attr(values, "far") <- NULL
    warn_reach(far, space, "value", options, call)
  }
  values
}
