#' Fractal noise at points
#'
#' Sums several octaves of the noise of an open space: each octave samples
#' the space at the points scaled by a growing factor, and adds the result
#' with a shrinking weight. Three forms shape each octave's noise `n`
#' before it is added:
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
#' about -1 to 1. Both powers are taken as repeated products, the sum runs
#' from the first octave to the last, so the value is fixed to the last bit
#' like the noise itself. With one octave, `"fbm"` gives exactly
#' [noise_sample()].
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
#' fractal_sample(space, cbind(runif(3), runif(3)), fractal = "ridged")
#' close(space)
fractal_sample <- function(space, x, y = NULL, z = NULL, w = NULL, octaves = 4,
                           lacunarity = 2, gain = 0.5, fractal = "fbm") {
  check_space(space)
  options <- fractal_options(octaves, lacunarity, gain, fractal)
  coords <- coordinate_list(x, y, z, w)
  octave_sum(space, function(scale) lapply(coords, `*`, scale), options)
}

#' Fractal noise on a regular grid
#'
#' Makes a whole matrix (2D) or array (3D, 4D) of fractal noise in one call,
#' summing octaves as [fractal_sample()] describes. One noise space is
#' opened, which takes one draw from R's random number generator, and is
#' freed before the call returns. Octave `i` (from 0) samples the
#' coordinates of [noise_grid()] with frequency `frequency * lacunarity^i`,
#' so it equals `noise_grid(dim, frequency * lacunarity^i, type)` with the
#' same seed, and each octave is one call over all the points.
#'
#' @inheritParams noise_grid
#' @inheritParams fractal_sample
#' @param frequency The side length of the sampled block in noise space for
#'   the first octave.
#' @return A double matrix for 2D; an array for 3D and 4D.
#' @seealso [fractal_sample()] for fractal noise at any points.
#' @export
#' @examples
#' m <- fractal_grid(c(128, 128), frequency = 4, octaves = 5, seed = 1)
#' plot(noise_raster(m))
#' ridges <- fractal_grid(c(128, 128), 3, "smooth", seed = 1, fractal = "ridged")
#' plot(noise_raster(ridges, palette = terrain.colors(64)))
fractal_grid <- function(dim, frequency = 1, type = "fast", seed = NULL, octaves = 4,
                         lacunarity = 2, gain = 0.5, fractal = "fbm") {
  dim <- check_dim(dim, 2:4)
  frequency <- check_frequency(frequency)
  letter <- type_letter(type)
  check_seed(seed)
  options <- fractal_options(octaves, lacunarity, gain, fractal)
  space <- noise_space(letter, length(dim), seed)
  on.exit(close(space))
  values <- octave_sum(space,
    function(scale) expand_axes(axis_coordinates(dim, frequency * scale)), options)
  grid_result(values, dim)
}

# The weighted sum of the octaves of `space`, shaped as `options` (from
# fractal_options()) say. `points(scale)` gives the coordinates, as a list
# of vectors, of the octave whose frequency is `scale` times the first's.
octave_sum <- function(space, points, options) {
  shape <- switch(options$fractal,
    fbm = function(n) n,
    billow = function(n) 2 * abs(n) - 1,
    ridged = function(n) 2 * (1 - abs(n))^2 - 1
  )
  total <- 0
  weight <- 0
  scale <- 1
  amplitude <- 1
  for (i in seq_len(options$octaves)) {
    n <- do.call(noise_sample, c(list(space), unname(points(scale))))
    total <- total + amplitude * shape(n)
    weight <- weight + amplitude
    # Repeated products rather than `^`, whose last bit can differ between
    # platforms.
    scale <- scale * options$lacunarity
    amplitude <- amplitude * options$gain
  }
  total / weight
}
