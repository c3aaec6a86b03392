# Argument checks shared by the user-facing functions. Each names the
# argument it checks in its message.

type_letter <- function(type, arg = "type") {
  if (is.character(type) && length(type) == 1L && !is.na(type)) {
    if (type %in% c("fast", "F")) return("F")
    if (type %in% c("smooth", "S")) return("S")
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
  if (!(is.numeric(frequency) && length(frequency) == 1L && is.finite(frequency))) {
    stop("`frequency` must be a single finite number.", call. = FALSE)
  }
  as.double(frequency)
}

# Evaluates `code` after set.seed(seed) and puts the global random stream
# back as it was; with seed = NULL it just evaluates `code`.
with_seed <- function(seed, code) {
  if (is.null(seed)) return(code)
  env <- globalenv()
  had_seed <- exists(".Random.seed", envir = env, inherits = FALSE)
  old_seed <- if (had_seed) get(".Random.seed", envir = env, inherits = FALSE)
  on.exit(
    if (had_seed) {
      assign(".Random.seed", old_seed, envir = env)
    } else if (exists(".Random.seed", envir = env, inherits = FALSE)) {
      rm(".Random.seed", envir = env)
    }
  )
  set.seed(seed)
  code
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
    all(is.finite(dim)) && all(dim >= 0) && all(dim == trunc(dim)))) {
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

check_non_negative <- function(x, arg) {
  if (!(is.numeric(x) && length(x) == 1L && is.finite(x) && x >= 0)) {
    stop(sprintf("`%s` must be a single non-negative finite number.", arg), call. = FALSE)
  }
  as.double(x)
}

# The arguments that shape a fractal sum, checked, as one list.
fractal_options <- function(octaves, lacunarity, gain, fractal) {
  if (!(is.character(fractal) && length(fractal) == 1L && fractal %in% c("fbm", "ridged", "billow"))) {
    stop('`fractal` must be "fbm", "ridged" or "billow".', call. = FALSE)
  }
  list(
    octaves = check_count(octaves, "octaves"),
    lacunarity = check_positive(lacunarity, "lacunarity"),
    gain = check_positive(gain, "gain"),
    fractal = fractal
  )
}
