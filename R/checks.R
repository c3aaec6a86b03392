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
