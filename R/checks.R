# Argument checks shared by the user-facing functions. Each names the
# argument it checks, and its errors name the function the user called:
# `call` is that function's frame, as cli::cli_abort() takes it.

abort <- function(message, call, ..., .envir = parent.frame()) {
  cli::cli_abort(message, call = call, ..., .envir = .envir)
}

check_type <- function(type, call, arg = "type") {
  if (is.character(type) && length(type) == 1L && !is.na(type)) {
    name <- switch(type, fast = , F = "fast", smooth = , S = "smooth", NULL)
    if (!is.null(name)) return(name)
  }
  abort('{.arg {arg}} must be "fast" or "smooth" (or "F" or "S").', call)
}

is_whole <- function(x) {
  is.numeric(x) && !anyNA(x) && all(is.finite(x)) && all(x == trunc(x))
}

check_flag <- function(x, arg, call) {
  if (!(is.logical(x) && length(x) == 1L && !is.na(x))) {
    abort("{.arg {arg}} must be TRUE or FALSE.", call)
  }
  x
}

check_dimensions <- function(dimensions, call) {
  if (!(is_whole(dimensions) && length(dimensions) == 1L && dimensions %in% 2:4)) {
    abort("{.arg dimensions} must be 2, 3 or 4.", call)
  }
  as.integer(dimensions)
}

# The seeds set.seed() takes: every 32-bit integer but NA's.
seed_limit <- 2147483647

check_seed <- function(seed, call) {
  if (is.null(seed)) return(invisible(seed))
  if (!(is_whole(seed) && length(seed) == 1L && abs(seed) <= seed_limit)) {
    abort(c("{.arg seed} must be NULL or a whole number from -2147483647 to 2147483647.",
      x = if (is_whole(seed) && length(seed) == 1L) "It is {format(seed, digits = 15)}."),
      call)
  }
  invisible(seed)
}

# The checks below run on every call, so they are written for speed: a
# chain of scalar tests, cheapest first, with no lookups of .Machine.

check_frequency <- function(frequency, call, arg = "frequency") {
  if (!is.numeric(frequency) || is.object(frequency) || length(frequency) != 1L ||
    is.na(frequency) || frequency <= 0 || frequency == Inf) {
    abort("{.arg {arg}} must be a single positive finite number.", call)
  }
  as.double(frequency)
}

# One origin coordinate per axis, recycled from a single number.
check_origin <- function(origin, axes, call) {
  n <- length(origin)
  if (!is.numeric(origin) || is.object(origin) || (n != 1L && n != axes) ||
    anyNA(origin) || any(abs(origin) == Inf)) {
    abort("{.arg origin} must be 1 or {axes} finite number{?s}.", call)
  }
  if (n == axes) as.double(origin) else rep_len(as.double(origin), axes)
}

# "2", "1 or 2", "2, 3 or 4": the allowed counts in a message, or with
# `last` "and", a list of things.
count_words <- function(counts, last = "or") {
  n <- length(counts)
  if (n == 1L) return(as.character(counts))
  paste(paste(counts[-n], collapse = ", "), last, counts[n])
}

check_dim <- function(dim, counts, call) {
  n <- length(dim)
  if (!is.numeric(dim) || is.object(dim) || n < counts[1L] || n > counts[length(counts)] ||
    anyNA(dim) || !all(dim >= 0 & dim < Inf & dim == trunc(dim))) {
    abort("{.arg dim} must be {count_words(counts)} whole non-negative numbers.", call)
  }
  check_element_count(dim, "{.arg dim} asks", call)
  as.integer(dim)
}

# The native routines index results with 32-bit integers.
check_element_count <- function(sizes, what, call) {
  if (max(sizes) > 2147483647 || prod(sizes) > 2147483647) {
    abort(paste(what, "for more than 2147483647 elements."), call)
  }
}

check_count <- function(x, arg, call) {
  if (!(is_whole(x) && length(x) == 1L && x >= 1 && x <= .Machine$integer.max)) {
    abort("{.arg {arg}} must be a single whole number, 1 or more.", call)
  }
  as.integer(x)
}

check_positive <- function(x, arg, call) {
  if (!(is.numeric(x) && length(x) == 1L && is.finite(x) && x > 0)) {
    abort("{.arg {arg}} must be a single positive finite number.", call)
  }
  as.double(x)
}

check_finite <- function(x, arg, call) {
  if (!(is.numeric(x) && length(x) == 1L && is.finite(x))) {
    abort("{.arg {arg}} must be a single finite number.", call)
  }
  as.double(x)
}

check_non_negative <- function(x, arg, call) {
  if (!(is.numeric(x) && length(x) == 1L && is.finite(x) && x >= 0)) {
    abort("{.arg {arg}} must be a single non-negative finite number.", call)
  }
  as.double(x)
}

# The arguments that shape a fractal sum, checked, as one list, or NULL
# for the plain noise when `plain` allows it and the options give one
# octave of fbm (whose values are the plain noise's bit for bit). Octave i
# (from 0) has scale lacunarity^i and weight gain^i; both are kept between
# 2^-960 and 2^960, so that no octave's scale or weight, nor the sum of the
# weights, overflows or vanishes.
fractal_options <- function(octaves, lacunarity, gain, fractal, call, plain = TRUE) {
  if (!(is.character(fractal) && length(fractal) == 1L &&
    fractal %in% c("fbm", "ridged", "billow"))) {
    abort('{.arg fractal} must be "fbm", "ridged" or "billow".', call)
  }
  options <- list(
    octaves = check_count(octaves, "octaves", call),
    lacunarity = check_positive(lacunarity, "lacunarity", call),
    gain = check_positive(gain, "gain", call),
    fractal = fractal
  )
  most <- max_octaves(options$lacunarity, options$gain)
  if (options$octaves > most) {
    abort(c(paste(
      "{.arg octaves} must be at most {most} with {.arg lacunarity} = {options$lacunarity}",
      "and {.arg gain} = {options$gain}."),
      i = "Every octave's scale and weight must stay between 2^-960 and 2^960."), call)
  }
  if (plain && options$octaves == 1L && options$fractal == "fbm") NULL else options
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

# Refuses points whose largest coordinate magnitude, `reach`, lies beyond
# what the noise can evaluate: there it would be exactly 0. `args` names
# the arguments that set the reach.
check_reach <- function(reach, variant, dimensions, args, call) {
  limit <- reach_limit(variant, dimensions)
  if (!(reach <= limit)) {
    abort(c(paste(
      "The points reach {format(reach, digits = 3)} in noise space, beyond the {format(limit)}",
      "that {variant} {dimensions}D noise can evaluate (it would be 0 there)."),
      i = "Lower {args}."), call)
  }
}

# The arguments to name in check_reach()'s hint, those of the named
# logicals that are TRUE, the ones whose values add to the reach: "`a`, `b`
# or `c`".
reach_arguments <- function(...) {
  used <- c(...)
  args <- sprintf("`%s`", names(used)[used])
  if (length(args) < 2L) return(args)
  paste(paste(args[-length(args)], collapse = ", "), "or", args[length(args)])
}

# Whether the octaves of `options` (from fractal_options()) scale the
# points beyond those of the first octave, so adding to the reach.
octaves_reach <- function(options) largest_scale(options) > 1

# Refuses a path that cannot be written: its folder is missing or not
# writable, or it is a folder itself.
check_writable_path <- function(path, arg, call) {
  folder <- dirname(path)
  if (!dir.exists(folder)) {
    abort(c("Cannot write {.file {path}}: there is no folder {.file {folder}}.",
      i = "Create the folder first, or give a path in one that exists."), call)
  }
  if (file.access(folder, 2L) != 0L) {
    abort("Cannot write {.file {path}}: the folder {.file {folder}} is not writable.", call)
  }
  if (dir.exists(path)) abort("{.arg {arg}} is a folder: {.file {path}}.", call)
}
