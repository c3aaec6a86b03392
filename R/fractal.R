#' Fractal noise at points
#'
#' Sums several octaves of the noise of an open space at any points, as
#' fractional Brownian motion or in the ridged or billow form: each octave
#' samples the space at the points scaled by a growing factor, and adds
#' the result with a shrinking weight.
#'
#' Three forms shape each octave's noise `n` before it is added:
#'
#' * `"fbm"`, fractional Brownian motion: `n` itself.
#' * `"billow"`: `2 * abs(n) - 1`, rounded bumps with creases in the
#'   valleys.
#' * `"ridged"`: `2 * (1 - abs(n))^2 - 1`, sharp ridges where the noise
#'   crosses zero.
#'
#' Octave `i` (from 0) samples at the coordinates times `lacunarity^i` and
#' has weight `gain^i`; the value is the weighted sum divided by the sum of
#' the weights, so all three forms stay within the range of the noise,
#' -1 to 1. Both powers are taken as repeated products, the sum runs from
#' the first octave to the last, so the value is fixed to the last bit
#' like the noise itself. With one octave, `"fbm"` gives exactly
#' [noise_sample()].
#'
#' `octaves` may be at most `1 + floor(960 / max(abs(log2(lacunarity)),
#' abs(log2(gain))))`, so that every octave's scale and weight stay between
#' 2^-960 and 2^960: 961 octaves with the defaults. The scaled points
#' must also stay within the range of [noise_sample()]; points beyond it
#' give 0 in the octaves that reach them, with a warning.
#'
#' @inheritParams noise_sample
#' @param octaves The number of octaves, a whole number, 1 or more.
#' @param lacunarity The factor by which each octave's frequency exceeds the
#'   previous one's, a positive number; usually about 2.
#' @param gain The factor by which each octave's weight is smaller than the
#'   previous one's, a positive number; usually about 0.5. Larger values
#'   give rougher noise.
#' @param fractal The form: `"fbm"`, `"ridged"` or `"billow"`.
#' @return A double vector with one value per point.
#' @seealso [fractal_grid()] for a whole grid in one call.
#' @export
#' @examples
#' space <- noise_space("smooth", seed = 3)
#' t <- seq(0, 4, length.out = 400)
#' plot(t, fractal_sample(space, t, 0.5, octaves = 6), type = "l")
#' lines(t, noise_sample(space, t, 0.5), col = "red")
#' fractal_sample(space, cbind(x = runif(3), y = runif(3)), fractal = "ridged")
#' close(space)
fractal_sample <- function(space, x, y = NULL, z = NULL, w = NULL, octaves = 4,
                           lacunarity = 2, gain = 0.5, fractal = "fbm") {
  rlang::check_required(space)
  rlang::check_required(x)
  call <- environment()
  check_open_space(space, call)
  options <- fractal_options(octaves, lacunarity, gain, fractal, call)
  sample_values(space, point_coordinates(space, x, y, z, w, call), options)
}

#' Fractal noise on a regular grid
#'
#' Makes a whole matrix (2D) or array (3D, 4D) of fractal noise in one call,
#' summing octaves as [fractal_sample()] describes, at the points
#' [noise_grid()] samples: octave `i` (from 0) samples those points times
#' `lacunarity^i`. The result is [fractal_sample()] at the points of
#' [grid_coordinates()] of a space opened with the same seed, so blocks
#' and tiles asked for by `origin` join exactly, as with [noise_grid()].
#' The field is a new one of `type` and `seed`, seeded as [noise_space()]
#' describes and freed before the call returns, or that of an open `space`.
#'
#' The points of every octave must lie within the range of
#' [noise_sample()]; arguments that would take any beyond it are refused.
#'
#' @inheritParams noise_grid
#' @inheritParams fractal_sample
#' @param frequency The step in noise space between neighbouring elements
#'   in the first octave, the same on every axis, a positive number.
#' @return A double matrix for 2D, an array for 3D and 4D, whose only
#'   attribute is `dim`.
#' @seealso [fractal_sample()] for fractal noise at any points;
#'   [noise_stretch()] to stretch the result to the full range.
#' @export
#' @examples
#' m <- fractal_grid(c(128, 128), octaves = 5, seed = 1)
#' plot(noise_raster(m))
#' ridges <- fractal_grid(c(128, 128), 0.02, "smooth", seed = 1, fractal = "ridged")
#' plot(noise_raster(ridges, palette = terrain.colors(64)))
fractal_grid <- function(dim, frequency = 0.03, type = "fast", seed = NULL, octaves = 4,
                         lacunarity = 2, gain = 0.5, fractal = "fbm", origin = 0,
                         continuous = FALSE, space = NULL) {
  rlang::check_required(dim)
  call <- environment()
  request <- grid_request(dim, 2:4, frequency, origin, call)
  noise <- grid_fractal(request, type, seed, continuous, space, octaves, lacunarity, gain, fractal,
    call)
  tile_marked(grid_values(noise$field, request$layout, noise$options), request)
}
