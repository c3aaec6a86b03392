#' Noise generator for ambient
#'
#' A generator with the signature of ambient's `gen_*()` functions, so that
#' nimbrel2 noise plugs into [ambient::fracture()],
#' [ambient::curl_noise()], [ambient::gradient_noise()] and pipelines
#' built with [ambient::long_grid()] and `dplyr::mutate()`, unchanged.
#'
#' The coordinates given pick the noise: `x` and `y` give 2D noise (`y` is
#' 0 when left out, as in ambient), with `z` 3D noise, and with `z` and `t`
#' 4D noise, `t` being the fourth coordinate (`w` in [noise_sample()]).
#' As in ambient, every coordinate is multiplied by `frequency`. The value
#' at a point is, to the last bit, that of
#' `noise_sample(noise_space(type, dimensions, seed), x * frequency,
#' y * frequency, ...)`.
#'
#' `seed` picks the field as in [noise_space()]: a whole number gives the
#' same field in every session, without touching the session's random
#' stream, and `NULL` takes one draw from that stream. Any seed ambient
#' passes works: [ambient::fracture()] derives a whole number for each
#' octave from its own `seed` (or from the session's stream when it has
#' none), so its octaves are independent fields.
#'
#' With [ambient::fbm()], `fracture()` sums octave `i` (from 1), sampled at
#' `frequency` `2^(i - 1)` and weighted by `0.5^(i - 1)` with its defaults,
#' without dividing by the weights. [fractal_sample()] and
#' [fractal_grid()] instead sum the octaves of one field and divide by the
#' sum of the weights, in one native pass.
#'
#' ambient calls a generator again and again with the same seed:
#' [ambient::curl_noise()] and [ambient::gradient_noise()] take
#' differences, and a pipeline may run once per frame. So the spaces of
#' the last 8 seeds (with their variant and dimension count) stay open
#' between calls, about 4 MB at most; they are counted by
#' [open_space_count()]. A call with `seed = NULL` opens its own space and
#' frees it.
#'
#' @param x,y,z,t The coordinates: numeric vectors of one length, or of
#'   length 1, which are recycled.
#' @param frequency The factor every coordinate is multiplied by, a
#'   positive number.
#' @param seed `NULL` to draw from the session's random stream, or a whole
#'   number, as in [noise_space()].
#' @param type The variant, `"fast"` or `"smooth"`, as in [noise_space()].
#'   Through [ambient::fracture()] and the other ambient functions, pass it
#'   with their other arguments, which they hand on to the generator.
#' @param continuous As in [noise_space()]: `TRUE` for the smooth
#'   variant's 3D and 4D noise summed over every lattice point within reach.
#' @param ... Ignored, as ambient's generators do, so that ambient can pass
#'   what its other generators take.
#' @return A double vector with one value per point.
#' @seealso [noise_sample()] to sample a space at any points;
#'   [noise_frame()] for a grid as a data frame.
#' @export
#' @examples
#' gen_nimbrel(c(0.5, 1.5), c(2, 3), frequency = 0.1, seed = 1)
#' if (requireNamespace("ambient", quietly = TRUE)) {
#'   grid <- ambient::long_grid(seq(0, 4, length.out = 100), seq(0, 4, length.out = 100))
#'   grid$noise <- ambient::fracture(gen_nimbrel, ambient::fbm, octaves = 4,
#'     x = grid$x, y = grid$y, seed = 1, type = "smooth")
#'   plot(grid, noise)
#' }
gen_nimbrel <- function(x, y = NULL, z = NULL, t = NULL, frequency = 1, seed = NULL,
                        type = "fast", continuous = FALSE, ...) {
  rlang::check_required(x)
  call <- environment()
  type <- check_type(type, call)
  frequency <- check_frequency(frequency, call)
  check_seed(seed, call)
  continuous <- check_flag(continuous, "continuous", call)
  if (is.null(x)) abort("{.arg x} is needed.", call)
  if (is.null(y)) y <- 0
  if (is.null(z) && !is.null(t)) abort("{.arg t} needs {.arg z}.", call)
  coords <- list(x = x, y = y, z = z, t = t)
  coords <- check_coordinates(coords[!vapply(coords, is.null, logical(1))], call)
  recycled_length(coords, call)
  # Multiplying by 1 changes no double, and would copy every coordinate.
  coords <- lapply(coords, function(v) if (frequency == 1) as.double(v) else v * frequency)
  if (is.null(seed)) {
    space <- noise_space(type, length(coords), continuous = continuous)
    on.exit(close(space))
  } else {
    space <- generator_space(type, length(coords), seed, continuous)
  }
  sample_values(space, unname(coords))
}

# The spaces gen_nimbrel() keeps open, by variant, dimension count and
# seed; `order` lists their keys, the most recently used first.
generator_spaces <- new.env(parent = emptyenv())
generator_spaces$order <- character(0)
generator_cache_size <- 8L

generator_space <- function(type, dimensions, seed, continuous) {
  key <- paste(type, dimensions, as.integer(seed), continuous)
  space <- generator_spaces[[key]]
  if (is.null(space)) {
    space <- noise_space(type, dimensions, seed, continuous)
    assign(key, space, envir = generator_spaces)
  }
  order <- c(key, setdiff(generator_spaces$order, key))
  for (old in order[-seq_len(generator_cache_size)]) {
    close(generator_spaces[[old]])
    rm(list = old, envir = generator_spaces)
  }
  generator_spaces$order <- order[seq_len(min(length(order), generator_cache_size))]
  space
}
