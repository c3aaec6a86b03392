#' Domain-warped noise at points
#'
#' Samples noise at points pushed aside by noise: each point is displaced
#' along every axis by the space's own noise at shifted coordinates, and
#' the noise (or fractal noise) is sampled where it lands. The result
#' keeps the noise's character but swirls and folds it, as in marble,
#' smoke and eroded terrain.
#'
#' For a point `p` with coordinates `p[1]`, `p[2]`, ..., the displacement
#' along axis `k` is the noise of the space at `p * warp_frequency + o_k`,
#' where `o_k` is one of fixed offsets tens of lattice units apart, so that
#' the displacements along the axes are as good as independent fields.
#' The point moves to `q = p + amount * d`, and the result is the noise at
#' `q`: [noise_sample()] with the default one octave, [fractal_sample()]
#' with more. The displacement itself is plain noise, between -1 and 1, so
#' no point moves further than `amount` along any axis. Everything is
#' computed from the same space, in a fixed order, so the result is fixed
#' to the last bit like the noise.
#'
#' @inheritParams noise_sample
#' @inheritParams gradient_sample
#' @param amount How far the points are pushed, in noise space: the
#'   largest displacement along each axis, a finite number. About 1, the
#'   size of a feature, folds the noise visibly; 0 gives the noise itself.
#' @param warp_frequency The frequency of the displacing noise relative to
#'   the coordinates, a positive number: larger values give smaller
#'   swirls.
#' @return A double vector with one value per point; `NA` where a
#'   coordinate is `NA`, `NaN` or infinite.
#' @seealso [warp_grid()] for a whole grid.
#' @export
#' @examples
#' space <- noise_space("smooth", seed = 4)
#' t <- seq(0, 6, length.out = 300)
#' plot(t, noise_sample(space, t, 1), type = "l", ylim = c(-1, 1))
#' lines(t, warp_sample(space, t, 1, amount = 0.8), col = "red")
#' close(space)
warp_sample <- function(space, x, y = NULL, z = NULL, w = NULL, amount = 1, warp_frequency = 1,
                        octaves = 1, lacunarity = 2, gain = 0.5, fractal = "fbm") {
  rlang::check_required(space)
  rlang::check_required(x)
  call <- environment()
  check_open_space(space, call)
  params <- warp_params(amount, warp_frequency, call)
  options <- fractal_options(octaves, lacunarity, gain, fractal, call)
  coords <- point_coordinates(space, x, y, z, w, call)
  sample_values(space, coords, options, "warp", params)
}

#' Domain-warped noise on a regular grid
#'
#' Makes a whole matrix or array of the domain-warped noise of
#' [warp_sample()] at the points of [noise_grid()]: the result is
#' [warp_sample()] at the points of [grid_coordinates()] of a space
#' opened with the same seed, so blocks asked for by `origin` join
#' exactly.
#'
#' The field is a new one of `type` and `seed`, seeded as [noise_space()]
#' describes and freed before the call returns, or that of an open `space`.
#' The points are displaced and sampled a block at a time, so the call
#' needs little memory beyond its result.
#'
#' @inheritParams fractal_grid
#' @inheritParams warp_sample
#' @inheritParams noise_tileable
#' @return A double matrix for 2D, an array for 3D and 4D, whose only
#'   attribute is `dim`.
#' @seealso [warp_sample()] at any points.
#' @export
#' @examples
#' plain <- fractal_grid(c(200, 200), 0.02, seed = 3)
#' warped <- warp_grid(c(200, 200), 0.02, seed = 3, amount = 1, octaves = 4)
#' op <- par(mfrow = c(1, 2), mar = c(0, 0, 0, 0))
#' plot(noise_raster(plain))
#' plot(noise_raster(warped))
#' par(op)
warp_grid <- function(dim, frequency = 0.03, type = "fast", seed = NULL, amount = 1,
                      warp_frequency = 1, octaves = 1, lacunarity = 2, gain = 0.5,
                      fractal = "fbm", origin = 0, continuous = FALSE, space = NULL) {
  rlang::check_required(dim)
  call <- environment()
  request <- grid_request(dim, 2:4, frequency, origin, call)
  field <- grid_field(request$axes, type, seed, continuous, space, call)
  params <- warp_params(amount, warp_frequency, call)
  options <- fractal_options(octaves, lacunarity, gain, fractal, call)
  args <- "`frequency`, `origin`, `amount`, `warp_frequency`, `octaves` or `lacunarity`"
  reach <- request$reach
  check_reach(reach * params$frequency + largest_offset(request$axes), field$record$variant,
    request$axes, args, call)
  check_reach((reach + abs(params$amount)) * largest_scale(options), field$record$variant,
    request$axes, args, call)
  tile_marked(grid_values(field, request$layout, options, "warp", params), request)
}

# The warping of warp_sample() and warp_grid(), as the routines take it:
# the displacement along axis k is the noise at the point scaled by
# `warp_frequency` and shifted by row k of field_offsets.
warp_params <- function(amount, warp_frequency, call) {
  list(amount = check_finite(amount, "amount", call),
    frequency = check_positive(warp_frequency, "warp_frequency", call), offsets = field_offsets)
}
