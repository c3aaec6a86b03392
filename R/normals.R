#' Surface normals of a noise heightmap
#'
#' Makes a heightmap of noise, as [fractal_grid()] does (plain noise with
#' the default one octave), together with the normals, slope and aspect
#' of the surface it describes, computed from the exact gradient
#' ([gradient_grid()]) rather than from differences between neighbouring
#' cells: they are exact at every cell, the edges included, and do not
#' blur features a few cells wide. The result plugs into rayshader's
#' shading and terra's hillshade as they are.
#'
#' The surface has cells 1 apart and heights `heightmap / zscale`, as
#' rayshader reads a heightmap: element `[i, j]` of the heightmap lies at
#' row `i`, column `j`, and x and y of [noise_grid()] run along the rows
#' and the columns. The default `zscale = frequency` gives the surface of
#' the noise in noise space, `z = n(x, y)`, whose slopes are those of the
#' noise itself; smaller values exaggerate the relief. With `h` the height
#' `heightmap / zscale` and its slopes per cell `hx = dx * frequency /
#' zscale` along the rows and `hy = dy * frequency / zscale` along the
#' columns:
#'
#' * `x`, `y`, `z` are the unit normals in the layout of
#'   `rayshader::calculate_normal()`: matrices of `dim[2] + 2` rows and
#'   `dim[1] + 2` columns (the heightmap transposed, with a border of one
#'   cell that repeats its neighbours), holding `hy / s`, `-hx / s` and
#'   `1 / s`, where `s = sqrt(hx^2 + hy^2 + 1)`. Pass the list as
#'   `normalvectors` to `rayshader::sphere_shade()` with the heightmap.
#' * `slope` and `aspect` are matrices of the heightmap's shape, in
#'   radians, as `terra::terrain()` gives them for a raster of the
#'   heightmap from [noise_spatraster()] (x east, y north) with cells of
#'   size `zscale`: `slope = atan(sqrt(hx^2 + hy^2))`, and `aspect`, the
#'   direction the surface faces, clockwise from north, `pi / 2` where it
#'   is flat (slope 0). Turn them into rasters with [noise_spatraster()] and pass
#'   them to `terra::shade()`.
#'
#' Everything is computed natively, a block of cells at a time on
#' [noise_threads()] threads, so the call needs little memory beyond its
#' result, and everything is fixed to the last bit like the noise, on every
#' platform: `slope` and `aspect` come from the package's own arctangents
#' (within about one unit in the last place of the true angle), not from
#' the C library's `atan()` and `atan2()`, whose last bits differ between
#' platforms.
#'
#' \if{html}{\figure{hillshade.png}{options: width="300" alt="A hillshaded noise terrain"}}
#'
#' @inheritParams fractal_grid
#' @inheritParams noise_tileable
#' @param dim The sizes along x and y: 2 whole non-negative numbers, or a
#'   tile from [grid_tiles()], which marks `heightmap`, `slope` and `aspect`
#'   with the tile, for [join_tiles()].
#' @param zscale How many units of height make one cell, as in rayshader:
#'   a positive number. The default, `frequency`, keeps the noise's own
#'   proportions.
#' @return A list of `heightmap` (the noise, a matrix of size `dim`), the
#'   normals `x`, `y`, `z`, and `slope` and `aspect`.
#' @seealso [gradient_grid()] for the gradient itself.
#' @export
#' @examples
#' s <- surface_normals(c(150, 150), 0.01, "smooth", seed = 2, octaves = 5, gain = 0.4,
#'   zscale = 0.035)
#' # A hillshade: light from the north-west, 45 degrees up
#' sun <- c(azimuth = 315, elevation = 45) * pi / 180
#' hill <- sin(sun[2]) * cos(s$slope) +
#'   cos(sun[2]) * sin(s$slope) * cos(sun[1] - s$aspect)
#' image(pmax(hill, 0), col = grey.colors(256, 0, 1), useRaster = TRUE, asp = 1, axes = FALSE)
#' # The same with terra
#' if (requireNamespace("terra", quietly = TRUE)) {
#'   ext <- c(0, 150, 0, 150) * 0.035
#'   shaded <- terra::shade(noise_spatraster(s$slope, ext), noise_spatraster(s$aspect, ext),
#'     angle = 45, direction = 315)
#'   terra::plot(shaded, col = grey.colors(256, 0, 1), legend = FALSE)
#' }
surface_normals <- function(dim, frequency = 0.03, type = "fast", seed = NULL, octaves = 1,
                            lacunarity = 2, gain = 0.5, fractal = "fbm", origin = 0,
                            zscale = frequency, continuous = FALSE, space = NULL) {
  rlang::check_required(dim)
  call <- environment()
  request <- grid_request(dim, 2L, frequency, origin, call)
  if (any(request$layout$dim == 0L)) abort("{.arg dim} must be at least 1 along each axis.", call)
  if (missing(zscale)) zscale <- request$layout$frequency
  zscale <- check_positive(zscale, "zscale", call)
  noise <- grid_fractal(request, type, seed, continuous, space, octaves, lacunarity, gain, fractal,
    call)
  params <- list(factor = request$layout$frequency / zscale)
  normals <- grid_values(noise$field, request$layout, noise$options, "normals", params)
  tile_marked(normals, request, c("heightmap", "slope", "aspect"))
}
