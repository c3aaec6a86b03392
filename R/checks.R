# Argument checks shared by the user-facing functions. Each names the
# argument it checks in its message.

type_letter <- function(type, arg = "type") {
  if (is.character(type) && length(type) == 1L && !is.na(type)) {
    letter <- switch(type, fast = , F = "F", smooth = , S = "S", NULL)
    if (!is.null(letter)) return(letter)
  }
  stop(sprintf('`%s` must be "fast" or "smooth" (or "F" or "S").', arg), call. = FALSE)
}

is_whole <- function(x) {
  is.numeric(x) && !anyNA(x) && all(is.finite(x)) && all(x == trunc(x))
}

check_dimensions <- function(dimensions) {
  if (!(is_whole(dimensions) && length(dimensions) == 1L && dimensions %in% 2:4)) {
    stop("`dimensions` must be 2, 3 or 4.", call. = FALSE)
  }
  as.integer(dimensions)
}

check_seed <- function(seed) {
  if (!is.null(seed) && !(is_whole(seed) && length(seed) == 1L && abs(seed) <= .Machine$integer.max)) {
    stop("`seed` must be NULL or a single whole number.", call. = FALSE)
  }
  invisible(seed)
}

check_frequency <- function(frequency) {
  if (!(is.numeric(frequency) && !is.object(frequency) && length(frequency) == 1L &&
    is.finite(frequency) && frequency > 0)) {
    stop("`frequency` must be a single positive finite number.", call. = FALSE)
  }
  as.double(frequency)
}

# One origin coordinate per axis, recycled from a single number.
check_origin <- function(origin, axes) {
  if (!(is.numeric(origin) && !is.object(origin) && length(origin) %in% c(1L, axes) &&
    all(is.finite(origin)))) {
    stop(sprintf("`origin` must be 1 or %d finite numbers.", axes), call. = FALSE)
  }
  rep_len(as.double(origin), axes)
}

# "2", "1 or 2", "2, 3 or 4": the allowed counts in a message.
count_words <- function(counts) {
  n <- length(counts)
  if (n == 1L) return(as.character(counts))
  paste(paste(counts[-n], collapse = ", "), "or", counts[n])
}

check_dim <- function(dim, counts) {
  n <- length(dim)
  if (!(is.numeric(dim) && n >= counts[1L] && n <= counts[length(counts)] &&
    all(is.finite(dim) & dim >= 0 & dim == trunc(dim)))) {
    stop(sprintf("`dim` must be %s whole non-negative numbers.", count_words(counts)), call. = FALSE)
  }
  check_element_count(dim, "`dim` asks")
  as.integer(dim)
}

# The native routines index results with 32-bit integers.
check_element_count <- function(sizes, what) {
  if (any(sizes > .Machine$integer.max) || prod(sizes) > .Machine$integer.max) {
    stop(sprintf("%s for more than 2147483647 elements.", what), call. = FALSE)
  }
}

check_count <- function(x, arg) {
  if (!(is_whole(x) && length(x) == 1L && x >= 1 && x <= .Machine$integer.max)) {
    stop(sprintf("`%s` must be a single whole number, 1 or more.", arg), call. = FALSE)
  }
  as.integer(x)
}

check_positive <- function(x, arg) {
  if (!(is.numeric(x) && length(x) == 1L && is.finite(x) && x > 0)) {
    stop(sprintf("`%s` must be a single positive finite number.", arg), call. = FALSE)
  }
  as.double(x)
}

check_finite <- function(x, arg) {
  if (!(is.numeric(x) && length(x) == 1L && is.finite(x))) {
    stop(sprintf("`%s` must be a single finite number.", arg), call. = FALSE)
  }
  as.double(x)
}

check_non_negative <- function(x, arg) {
  if (!(is.numeric(x) && length(x) == 1L && is.finite(x) && x >= 0)) {
    stop(sprintf("`%s` must be a single non-negative finite number.", arg), call. = FALSE)
  }
  as.double(x)
}

# The arguments that shape a fractal sum, checked, as one list. Octave i
# (from 0) has scale lacunarity^i and weight gain^i; both are kept between
# 2^-960 and 2^960, so that no octave's scale or weight, nor the sum of the
# weights, overflows or vanishes.
fractal_options <- function(octaves, lacunarity, gain, fractal) {
  if (!(is.character(fractal) && length(fractal) == 1L && fractal %in% c("fbm", "ridged", "billow"))) {
    stop('`fractal` must be "fbm", "ridged" or "billow".', call. = FALSE)
  }
  options <- list(
    octaves = check_count(octaves, "octaves"),
    lacunarity = check_positive(lacunarity, "lacunarity"),
    gain = check_positive(gain, "gain"),
    fractal = fractal
  )
  most <- max_octaves(options$lacunarity, options$gain)
  if (options$octaves > most) {
    stop(sprintf(paste(
      "`octaves` must be at most %s with `lacunarity` = %s and `gain` = %s,",
      "so that every octave's scale and weight stay between 2^-960 and 2^960."),
      format(most), format(options$lacunarity), format(options$gain)), call. = FALSE)
  }
  options
}

max_octaves <- function(lacunarity, gain) {
  steepest <- max(abs(log2(lacunarity)), abs(log2(gain)))
  if (steepest == 0) return(Inf)
  1 + floor(960 / steepest)
}

# The largest factor by which an octave scales the coordinates; 1 for the
# plain noise (NULL options).
largest_scale <- function(options) {
  if (is.null(options)) return(1)
  max(1, options$lacunarity^(options$octaves - 1L))
}

# The largest coordinate magnitude at which every point is evaluated. The
# lattice cell of each mapped coordinate must fit a 32-bit integer (in
# smooth 4D noise, 2^29), and mapping a point onto the lattice can enlarge
# a coordinate by up to sqrt(3) in 2D, 5/3 in 3D, 1.28 in fast 4D and
# sqrt(5) in smooth 4D; the limits are those bounds, rounded down.
reach_limit <- function(type, dimensions) {
  if (dimensions < 4L) return(1.2e9)
  if (type == "smooth") 2.4e8 else 1.6e9
}

type_name <- function(letter) if (letter == "S") "smooth" else "fast"

# Refuses points whose largest coordinate magnitude, `reach`, lies beyond
# what the noise can evaluate: there it would be exactly 0. `args` names
# the arguments that set the reach.
check_reach <- function(reach, letter, dimensions, args) {
  limit <- reach_limit(type_name(letter), dimensions)
  if (!(reach <= limit)) {
    stop(sprintf(paste(
      "The points reach %s in noise space, beyond the %s that %s %dD noise can",
      "evaluate (it would be 0 there): lower %s."),
      format(reach, digits = 3), format(limit), type_name(letter), dimensions, args),
      call. = FALSE)
  }
}

