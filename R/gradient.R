#' Noise and its exact gradient at points
#'
#' Evaluates the noise of an open space at any points together with its
#' partial derivatives with respect to each coordinate: the slope of the
#' field, for shading, normals, flow fields and anything else that needs
#' to know which way the noise rises.
#'
#' The derivatives are exact, not finite differences: the noise is a sum
#' of smooth terms, one per nearby lattice point, and each term is
#' differentiated as it is added, so a point costs about two evaluations
#' of the noise instead of the four to eight that differences take. They
#' are computed in a fixed order, so like the values they are fixed to the
#' last bit for a given seed and point, whatever the kernel ([noise_simd()]) or
#' thread count. The `value` column is, bit for bit, what [noise_sample()]
#' gives (or [fractal_sample()], with more than one octave).
#'
#' With more than one octave, the derivatives are those of the fractal
#' sum [fractal_sample()] documents, by the chain rule: octave `i` (from 0)
#' adds `gain^i * slope(n) * lacunarity^i * g` to the sum, where `g` holds
#' the noise's derivatives at the scaled point and `slope(n)` is the
#' derivative of the octave's form, `1` for `"fbm"`, `2 * sign(n)` for
#' `"billow"` and `-4 * (1 - abs(n)) * sign(n)` for `"ridged"`; the sum is
#' divided by the sum of the weights, as the value is. The billow and
#' ridged forms have a crease where the noise is exactly 0, and there the
#' slope of that octave is taken as 0.
#'
#' Coordinates are given as [noise_sample()] takes them. A point with an
#' `NA`, `NaN` or infinite coordinate gives `NA` in every column; points
#' beyond the range of [noise_sample()] give 0 in every column, with a
#' warning.
#'
#' @inheritParams noise_sample
#' @inheritParams noise_tileable
#' @return A double matrix with one row per point and the columns `value`,
#'   `dx`, `dy` (and `dz`, `dw`): the noise and its derivatives with
#'   respect to `x`, `y`, `z` and `w`.
#' @seealso [gradient_grid()] for a whole grid; [curl_sample()] for the
#'   curl of the noise, a flow field.
#' @export
#' @examples
#' space <- noise_space("smooth", seed = 1)
#' g <- gradient_sample(space, c(0.2, 1.7), c(0.5, -3))
#' g
#' # The slope along x, against a small difference
#' h <- 1e-6
#' (noise_sample(space, 0.2 + h, 0.5) - noise_sample(space, 0.2 - h, 0.5)) / (2 * h)
#' # Arrows pointing uphill
#' xy <- expand.grid(x = seq(0, 3, by = 0.25), y = seq(0, 3, by = 0.25))
#' g <- gradient_sample(space, xy)
#' plot(xy, type = "n", asp = 1)
#' arrows(xy$x, xy$y, xy$x + g[, "dx"] / 20, xy$y + g[, "dy"] / 20, length = 0.03)
#' close(space)
gradient_sample <- function(space, x, y = NULL, z = NULL, w = NULL, octaves = 1,
                            lacunarity = 2, gain = 0.5, fractal = "fbm") {
  rlang::check_required(space)
  rlang::check_required(x)
  call <- environment()
  check_open_space(space, call)
  options <- fractal_options(octaves, lacunarity, gain, fractal, call)
  coords <- point_coordinates(space, x, y, z, w, call)
  sample_values(space, coords, options, output = "derivatives")
}

#' Noise and its exact gradient on a regular grid
#'
#' Makes the grid of [noise_grid()], or with more than one octave that of
#' [fractal_grid()], together with the partial derivatives of the noise
#' with respect to each coordinate, exact and fixed to the last bit as
#' [gradient_sample()] describes. The result is [gradient_sample()] at the
#' points of [grid_coordinates()] of a space opened with the same seed, so
#' blocks asked for by `origin` join exactly, as with [noise_grid()].
#'
#' The derivatives are with respect to coordinates in noise space. Between
#' neighbouring elements, `frequency` apart, the noise changes by about
#' `frequency` times the derivative, so the slope per element, as a
#' heightmap's cells measure it, is the derivative times `frequency`
#' ([surface_normals()] does this).
#'
#' @inheritParams fractal_grid
#' @inheritParams noise_tileable
#' @return A list of arrays of the grid's shape, as [noise_grid()] makes
#'   them: `value`, the noise, and `dx`, `dy` (and `dz`, `dw`), its
#'   derivatives.
#' @seealso [gradient_sample()] at any points; [surface_normals()] for
#'   the normals of a heightmap; [curl_grid()] for a flow field.
#' @export
#' @examples
#' g <- gradient_grid(c(100, 100), 0.05, seed = 1)
#' names(g)
#' # Light from the west: bright where the noise rises towards the east
#' image(g$dx, col = grey.colors(256), useRaster = TRUE)
#' # Blocks join exactly
#' left <- gradient_grid(c(50, 100), 0.05, seed = 1, origin = c(-25 * 0.05, 0))
#' identical(left$dy, g$dy[1:50, ])
gradient_grid <- function(dim, frequency = 0.03, type = "fast", seed = NULL, octaves = 1,
                          lacunarity = 2, gain = 0.5, fractal = "fbm", origin = 0,
                          continuous = FALSE, space = NULL) {
  rlang::check_required(dim)
  call <- environment()
  request <- grid_request(dim, 2:4, frequency, origin, call)
  noise <- grid_fractal(request, type, seed, continuous, space, octaves, lacunarity, gain, fractal,
    call)
  tile_marked(grid_values(noise$field, request$layout, noise$options, "derivatives"), request)
}
