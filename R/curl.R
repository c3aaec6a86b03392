#' Curl noise at points: a flow field
#'
#' The curl of noise is a velocity field without sources or sinks: flow
#' lines that follow it swirl but never bunch up or thin out, which makes
#' it the usual flow field for particles, brush strokes and fluid-looking
#' motion. It is computed from the exact gradient ([gradient_sample()]),
#' so it costs one gradient per field (one in 2D, three in 3D), and is
#' fixed to the last bit like the noise.
#'
#' In 2D the curl is the gradient of the noise `n` turned a quarter turn:
#' `(dn/dy, -dn/dx)`, so the flow runs along the noise's contour lines: the
#' curl of the 3D field `(0, 0, n)`, as the 3D formula below gives it.
#' ambient's [ambient::curl_noise()] turns the other way, `(-dn/dy,
#' dn/dx)`: negate both components to match it. In
#' 3D it is the curl of a vector potential whose three components are the
#' space's noise at the point shifted by three fixed offsets, tens of
#' lattice units apart, so that they are as good as independent fields:
#' with `p1`, `p2`, `p3` those components, the curl is
#' `(dp3/dy - dp2/dz, dp1/dz - dp3/dx, dp2/dx - dp1/dy)`. The offsets are
#' part of the package's definition of the field and do not change.
#'
#' With more than one octave, the noise (or each potential) is the
#' fractal sum of [fractal_sample()], and its gradient that of
#' [gradient_sample()].
#'
#' @param space An open 2D or 3D `nimbrel_space` from [noise_space()].
#' @param x The x coordinates, or a matrix or data frame whose 2 or 3
#'   columns are the coordinates.
#' @param y,z The other coordinates; leave `z` out for 2D noise.
#' @inheritParams gradient_sample
#' @return A double matrix with one row per point and the columns `x`, `y`
#'   (and `z`): the components of the curl. `NA` where a coordinate is
#'   `NA`, `NaN` or infinite.
#' @seealso [curl_grid()] for a whole grid.
#' @export
#' @examples
#' space <- noise_space(seed = 2)
#' # Particles following the flow, one small step at a time
#' p <- cbind(x = runif(200, 0, 4), y = runif(200, 0, 4))
#' plot(p, pch = ".", xlim = c(-1, 5), ylim = c(-1, 5), asp = 1)
#' for (step in 1:60) {
#'   v <- curl_sample(space, p)
#'   q <- p + 0.01 * v
#'   segments(p[, 1], p[, 2], q[, 1], q[, 2], col = "grey30")
#'   p <- q
#' }
#' close(space)
curl_sample <- function(space, x, y = NULL, z = NULL, octaves = 1, lacunarity = 2, gain = 0.5,
                        fractal = "fbm") {
  rlang::check_required(space)
  rlang::check_required(x)
  call <- environment()
  check_open_space(space, call)
  if (space$dimensions == 4L) {
    abort("{.arg space} must have 2 or 3 dimensions: curl is defined in 2D and 3D.", call)
  }
  options <- fractal_options(octaves, lacunarity, gain, fractal, call)
  coords <- point_coordinates(space, x, y, z, NULL, call)
  sample_values(space, coords, options, "curl", list(shifts = curl_shifts()))
}

#' Curl noise on a regular grid
#'
#' Makes the flow field of [curl_sample()] on the grid of [noise_grid()]
#' (or, with more than one octave, of [fractal_grid()]): the result is
#' [curl_sample()] at the points of [grid_coordinates()] of a space opened
#' with the same seed. A 2D grid gives the 2D curl, a 3D grid the 3D curl.
#'
#' The components are velocities in noise space. A particle moving over
#' the grid by `t` elements per step moves `t * frequency` in noise space,
#' so divide a component by `frequency` to get it in elements.
#'
#' @param dim The sizes along x, y (and z): 2 or 3 whole non-negative
#'   numbers, or a tile from [grid_tiles()], which marks each component
#'   with the tile, for [join_tiles()].
#' @inheritParams gradient_grid
#' @return A list of arrays of the grid's shape: `x`, `y` (and `z`), the
#'   components of the curl.
#' @seealso [curl_sample()] at any points.
#' @export
#' @examples
#' v <- curl_grid(c(24, 24), 0.1, seed = 1)
#' xy <- expand.grid(x = 1:24, y = 1:24)
#' plot(xy, type = "n", asp = 1)
#' arrows(xy$x, xy$y, xy$x + v$x / 3, xy$y + v$y / 3, length = 0.02)
curl_grid <- function(dim, frequency = 0.03, type = "fast", seed = NULL, octaves = 1,
                      lacunarity = 2, gain = 0.5, fractal = "fbm", origin = 0,
                      continuous = FALSE, space = NULL) {
  rlang::check_required(dim)
  call <- environment()
  request <- grid_request(dim, 2:3, frequency, origin, call)
  shift <- if (request$axes == 3L) largest_offset(3L) else 0
  noise <- grid_fractal(request, type, seed, continuous, space, octaves, lacunarity, gain, fractal,
    call, shift)
  values <- grid_values(noise$field, request$layout, noise$options, "curl",
    list(shifts = curl_shifts()))
  tile_marked(values, request)
}

# The shifts of the 3D curl's three potentials, row k for component k.
curl_shifts <- function() field_offsets[1:3, 1:3]
