#' Noise on a regular grid
#'
#' Makes a whole matrix (2D) or array (3D, 4D) of noise in one call. Each
#' call opens a fresh noise space, seeded as [noise_space()] describes
#' (one draw from R's random number generator, or none with `seed`),
#' samples it on the grid and frees it again, so no native memory outlives
#' the call.
#'
#' Neighbouring elements lie `frequency` apart in noise space, on every
#' axis: features have the same size along each axis whatever the grid's
#' shape, and a larger grid shows more of the field at the same scale.
#' Along a line through the noise, maxima lie about one unit apart (0.9 in
#' the fast variant, 1.1 in the smooth one), so a feature spans about
#' `1 / frequency` elements. The default, 0.03, gives features some 33
#' elements across: 4 along a side of 128 elements, 8 along 256 and 30
#' along 1000.
#'
#' Along an axis of `n` elements, element `k` (from 0) sits at
#' `(j + k + 1/4) * frequency`, where the whole number
#' `j = floor(origin / frequency - (n - 1) / 2 + 1/4)`. So the points of
#' every grid lie on one lattice of step `frequency`, a quarter step off
#' the noise's own lattice point at 0, and `origin` picks the block of
#' that lattice whose centre is nearest to it, within a quarter step. This
#' has two consequences:
#'
#' * Any block of a grid, or tiles that join into it, can be asked for on
#'   their own and give its values bit for bit: along each axis, the block
#'   of `m` elements that starts `a` elements into a grid of `n` has
#'   `origin + (a + (m - n) / 2) * frequency` as its origin. This is exact
#'   whenever the grid's origin is a whole or half multiple of `frequency`,
#'   0 included.
#' * No point is the lattice point 0, where the noise is 0 for every seed.
#'
#' Element `[i, j]` of a 2D result holds the noise at the `i`-th x and the
#' `j`-th y coordinate of [grid_coordinates()], which gives exactly the
#' coordinates sampled.
#'
#' The field is either a new one, of `type` and `seed` (and `continuous`),
#' opened for the call and freed before it returns, or that of an open
#' space given as `space`, such as one restored from a file or sent to a
#' worker: the grid is then [noise_sample()] of that space at the points of
#' [grid_coordinates()]. Both give the identical grid for the same field.
#'
#' @param dim The sizes along x, y (and z, w): 2, 3 or 4 whole non-negative
#'   numbers. Or a tile from [grid_tiles()], which gives the sizes and the
#'   origin of one tile of a larger grid; the result then carries the
#'   tile as the attribute `"tile"`, for [join_tiles()].
#' @param frequency The step in noise space between neighbouring elements,
#'   the same on every axis, a positive number. Larger values give more,
#'   smaller features.
#' @param origin The point of noise space at the centre of the grid: one
#'   number per axis, or one for all of them.
#' @inheritParams noise_space
#' @param space `NULL`, or an open space from [noise_space()] (with as many
#'   dimensions as the grid has axes) whose field to make the grid of, in
#'   place of `type`, `seed` and `continuous`.
#' @return A double matrix for 2D, an array for 3D and 4D, whose only
#'   attribute is `dim` (and `"tile"` for a tile).
#' @seealso [noise_space()] and [noise_sample()] to sample at any points;
#'   [grid_coordinates()] for the coordinates of the grid;
#'   [fractal_grid()] for several octaves summed.
#' @export
#' @examples
#' m <- noise_grid(c(200, 150), type = "smooth", seed = 1)
#' image(m, col = grey.colors(256), useRaster = TRUE)
#' # The right half of the field, asked for on its own
#' right <- noise_grid(c(100, 150), type = "smooth", seed = 1, origin = c(50 * 0.03, 0))
#' identical(right, m[101:200, ])
#' a <- noise_grid(c(32, 32, 4), frequency = 0.1)
#' dim(a)
#' # The grid of an open space
#' space <- noise_space("smooth", seed = 1)
#' identical(noise_grid(c(200, 150), space = space), m)
#' close(space)
noise_grid <- function(dim, frequency = 0.03, type = "fast", seed = NULL, origin = 0,
                       continuous = FALSE, space = NULL) {
  rlang::check_required(dim)
  call <- environment()
  request <- grid_request(dim, 2:4, frequency, origin, call)
  field <- grid_field(request$axes, type, seed, continuous, space, call)
  check_reach(request$reach, field$record$variant, request$axes,
    reach_arguments(frequency = TRUE, origin = origin_given(request)), call)
  tile_marked(grid_values(field, request$layout), request)
}

#' Coordinates of a noise grid
#'
#' Gives the coordinates that [noise_grid()] and [fractal_grid()] sample
#' along each axis (those of the first octave), so the same field, or any
#' block of it, can be made with [noise_sample()] from a space opened with
#' the same seed. Along an axis of `n` elements, element `k` (from 0) sits
#' at `(j + k + 1/4) * frequency`, where
#' `j = floor(origin / frequency - (n - 1) / 2 + 1/4)`; [noise_grid()]
#' explains the choice.
#'
#' @param dim The sizes along x, y (and z, w): 1 to 4 whole non-negative
#'   numbers, or a tile from [grid_tiles()].
#' @inheritParams noise_grid
#' @return A list of double vectors named `x`, `y`, `z`, `w` (as many as
#'   `dim` has sizes), one coordinate per element.
#' @export
#' @examples
#' xy <- grid_coordinates(c(6, 4), frequency = 0.5)
#' xy
#' # Rows 3 to 4 of noise_grid(c(6, 4), 0.5, seed = 1), made on their own
#' space <- noise_space(seed = 1)
#' block <- matrix(noise_sample(space, expand.grid(x = xy$x[3:4], y = xy$y)), nrow = 2)
#' close(space)
#' identical(block, noise_grid(c(6, 4), 0.5, seed = 1)[3:4, ])
grid_coordinates <- function(dim, frequency = 0.03, origin = 0) {
  rlang::check_required(dim)
  request <- grid_request(dim, 1:4, frequency, origin, environment())
  axes <- grid_axes(request$layout)
  names(axes) <- c("x", "y", "z", "w")[seq_len(request$axes)]
  axes
}

# A regular grid, checked, as the grid functions whose frame is `call` take
# it: `dim` (`counts` sizes) with `frequency` and `origin`, or a tile from
# grid_tiles() in place of `dim`, which gives the sizes and the origin (and
# must agree with `frequency` where the caller gives one). Returns the
# layout the grid routine takes, list(dim, frequency, origin); the number
# of axes; the grid's reach, the largest coordinate magnitude of its
# points, as the native side computes them; and the tile.
grid_request <- function(dim, counts, frequency, origin, call) {
  tile <- NULL
  if (inherits(dim, "nimbrel_tile")) {
    tile <- dim
    check_tile(tile, "dim", call)
    if (!eval(quote(missing(origin)), call)) {
      abort("Give either a tile as {.arg dim} or {.arg origin}, not both.", call)
    }
    if (eval(quote(missing(frequency)), call)) {
      frequency <- tile$frequency
    } else if (!identical(as.double(frequency), tile$frequency)) {
      abort(c("The tile was cut from a grid of {.arg frequency} {tile$frequency}.",
        i = "Leave {.arg frequency} out, or give that one."), call)
    }
    dim <- tile$dim
    origin <- tile$origin
  }
  dim <- check_dim(dim, counts, call)
  frequency <- check_frequency(frequency, call)
  origin <- check_origin(origin, length(dim), call)
  layout <- list(dim = dim, frequency = frequency, origin = origin)
  list(layout = layout, axes = length(dim), reach = grid_extent(layout)$reach, tile = tile)
}

# Whether the caller gave the grid an origin other than 0, which adds to
# its reach (a tile brings its own, which the caller cannot change).
origin_given <- function(request) is.null(request$tile) && any(request$layout$origin != 0)

# The field and fractal options of a grid function's call (see grid_field()
# and fractal_options()), checked, and the grid's reach, widened by `shift`
# and scaled by the largest octave's lacunarity, checked against the range
# the field's noise evaluates.
grid_fractal <- function(request, type, seed, continuous, space, octaves, lacunarity, gain,
                         fractal, call, shift = 0) {
  field <- grid_field(request$axes, type, seed, continuous, space, call)
  options <- fractal_options(octaves, lacunarity, gain, fractal, call)
  check_reach((request$reach + shift) * largest_scale(options), field$record$variant, request$axes,
    reach_arguments(frequency = TRUE, origin = origin_given(request),
      octaves = octaves_reach(options), lacunarity = octaves_reach(options)), call)
  list(field = field, options = options)
}

# A grid made for a tile, marked with the tile, for join_tiles(); of a
# list of grids (the arrays of gradient_grid(), say), each of `elements`.
tile_marked <- function(values, request, elements = names(values)) {
  if (is.null(request$tile)) return(values)
  if (!is.list(values) || is.data.frame(values)) return(structure(values, tile = request$tile))
  for (name in elements) attr(values[[name]], "tile") <- request$tile
  values
}
