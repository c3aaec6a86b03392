# A space is an environment, so that every copy of it shares one state:
# `type`, `dimensions` and `field_seed`, which fix its field; `handle`, the
# external pointer to its native tables; and `closed`, set by close(). The
# tables do not survive saveRDS() or a trip to another process, where the
# handle comes back as a null pointer: they are built again from the
# recorded seed the first time the space is sampled.

# Opening a space with this many alive runs the garbage collector first:
# the tables live in native memory that R's collector cannot see, so a
# loop that drops spaces without closing them would hold a lot of memory
# before R collects anything. The threshold then follows the number still
# alive, so a program that really holds many spaces does not pay for a
# collection on every call.
min_threshold <- 64L
spaces <- new.env(parent = emptyenv())
spaces$threshold <- min_threshold

collect_if_needed <- function() {
  if (open_space_count() >= spaces$threshold) {
    # Spaces dropped since the last collection are young, and a minor
    # collection, several times cheaper than a full one, finds them; only
    # when that frees little is the older garbage worth a full collection.
    gc(verbose = FALSE, full = FALSE)
    if (open_space_count() >= spaces$threshold %/% 2L) gc(verbose = FALSE, full = TRUE)
    spaces$threshold <- max(min_threshold, 2L * open_space_count())
  }
}

# A handle whose tables are gone, closed or restored from a file, is a null
# pointer; identical() compares the addresses of external pointers, so it
# is identical to this one, made when the package is loaded.
null_handle <- NULL

.onLoad <- function(libname, pkgname) {
  null_handle <<- methods::new("externalptr")
}

# The seed of a space's tables: one uniform draw scaled to 32 bits, the
# seed the native constructor takes from a draw of its own. With a `seed`,
# the draw that follows set.seed(seed) under R's default generators, made
# natively, so that the session's generator is neither read nor written.
draw_field_seed <- function(seed) {
  if (is.null(seed)) return(trunc(runif(1) * 4294967296))
  .Call(`_nimbrel2_field_seed_`, seed)
}

build_tables <- function(space) {
  collect_if_needed()
  letter <- if (space$type == "smooth") "S" else "F"
  .Call(`_nimbrel2_simplex_space_seeded_`, letter, space$dimensions, space$field_seed)
}

# A space that lives for one grid: what fixes its field, its tables being
# built and freed by the grid routine itself. The seed is drawn as
# noise_space() draws it.
scratch_space <- function(letter, dimensions, seed) {
  list(letter, dimensions, draw_field_seed(seed))
}

# The handle of an open space, building its tables if it has none yet.
space_handle <- function(space) {
  handle <- space$handle
  if (!tables_live(space)) {
    handle <- build_tables(space)
    space$handle <- handle
  }
  handle
}

#' Open a noise space
#'
#' A noise space is a seeded noise field that lives until it is closed.
#' Sample it at any points with [noise_sample()] or [fractal_sample()] and
#' close it with [close()][close.nimbrel_space] when done.
#'
#' A space's field is fixed by its variant, its dimension count and a seed
#' drawn when it is opened, which the space records. With `seed = NULL`
#' that draw is one uniform number from the session's random number
#' generator, so [set.seed()] before the call makes the space
#' reproducible. With a whole number as `seed`, the draw is the one
#' `runif(1)` would give after `set.seed(seed, kind = "Mersenne-Twister",
#' normal.kind = "Inversion", sample.kind = "Rejection")`, R's default
#' generators, computed natively from R's seeding and generator: the
#' session's generator kinds and random stream are neither read nor
#' changed, so the same `seed` gives the same field in every session,
#' whatever [RNGkind()] it uses (for example in the workers of a cluster
#' after [parallel::clusterSetRNGStream()]), and the session's own stream
#' is left untouched.
#'
#' Each open space holds its own tables in native memory, about 0.3 MB for
#' the fast variant and 0.5 MB for the smooth one. Closing a space frees
#' them at once. A space that is dropped without closing is freed by the
#' garbage collector; when many unclosed spaces pile up, `noise_space()`
#' runs the collector itself before opening another. Loops that need one
#' field per frame or tile can avoid the cost altogether with
#' [noise_grid()], which opens and frees its space in one call.
#'
#' A space can be saved with [`saveRDS()`][base::saveRDS()] or sent to another R process, such
#' as the workers of a `parallel` cluster: native memory does not travel,
#' so the copy builds its tables again, from the recorded seed, the first
#' time it is sampled, and holds the identical field.
#'
#' @param type The variant: `"fast"` (or `"F"`), whose kernels reach the
#'   few nearest lattice points, or `"smooth"` (or `"S"`), whose larger
#'   kernels reach more of them and give smoother noise.
#' @param dimensions The dimension count, 2, 3 or 4: the number of
#'   coordinates the space is sampled with.
#' @param seed `NULL` to draw from the session's random stream, or a whole
#'   number, which gives the same field in every session and leaves the
#'   session's stream as it was.
#' @return A `nimbrel_space` object.
#' @seealso [noise_sample()], [close.nimbrel_space()], [noise_grid()]
#' @export
#' @examples
#' space <- noise_space("smooth", 3, seed = 1)
#' space
#' noise_sample(space, x = c(0.5, 1.5), y = 0.25, z = 0)
#' # A copy read back from a file holds the same field
#' path <- tempfile(fileext = ".rds")
#' saveRDS(space, path)
#' copy <- readRDS(path)
#' identical(noise_sample(copy, 0.5, 0.25, 0), noise_sample(space, 0.5, 0.25, 0))
#' close(copy)
#' close(space)
noise_space <- function(type = "fast", dimensions = 2, seed = NULL) {
  letter <- type_letter(type)
  dimensions <- check_dimensions(dimensions)
  check_seed(seed)
  field_seed <- draw_field_seed(seed)
  new_space(letter, dimensions, field_seed)
}

# An open space of the field a variant, dimension count and field seed fix.
new_space <- function(letter, dimensions, field_seed) {
  space <- new.env(parent = emptyenv())
  space$type <- type_name(letter)
  space$dimensions <- dimensions
  space$field_seed <- field_seed
  space$closed <- FALSE
  space$handle <- build_tables(space)
  class(space) <- "nimbrel_space"
  space
}

#' Close a noise space
#'
#' Frees the native tables of a space at once. Closing a space that is
#' already closed, or a copy restored from a file that was never sampled,
#' frees nothing and is harmless. Sampling a closed space is an error.
#'
#' @param con A `nimbrel_space` from [noise_space()].
#' @param ... Not used.
#' @return `NULL`, invisibly.
#' @export
#' @examples
#' space <- noise_space()
#' close(space)
#' is_open(space)
close.nimbrel_space <- function(con, ...) {
  handle <- con$handle
  if (!identical(handle, null_handle)) .Call(`_nimbrel2_simplex_sample_close`, handle)
  con$closed <- TRUE
  invisible(NULL)
}

#' Is a noise space open?
#'
#' @param space A `nimbrel_space` from [noise_space()].
#' @return `TRUE` until the space is closed, including for a copy restored
#'   from a file or received from another process, which builds its tables
#'   when it is first sampled; `FALSE` once it has been closed.
#' @export
#' @examples
#' space <- noise_space()
#' is_open(space)
#' close(space)
#' is_open(space)
is_open <- function(space) {
  check_space(space)
  !isTRUE(space$closed)
}

check_space <- function(space, arg = "space") {
  if (!inherits(space, "nimbrel_space")) {
    stop(sprintf("`%s` must be a noise space from noise_space().", arg), call. = FALSE)
  }
}

check_open_space <- function(space) {
  check_space(space)
  if (!is_open(space)) stop("`space` is closed.", call. = FALSE)
}

tables_live <- function(space) !identical(space$handle, null_handle)

state_words <- function(open, live) {
  if (!open) "closed" else if (live) "open, tables live" else "open, tables built on first use"
}

#' Describe a noise space
#'
#' `format()` and `print()` give one line with the variant, the dimension
#' count and the state of a space: open with its tables live, open with
#' tables still to be built (a copy restored from a file or received from
#' another process), or closed. `summary()` adds the seed of its field.
#'
#' @param x,object A `nimbrel_space` from [noise_space()].
#' @param ... Not used.
#' @return `format()` a string; `print()` its argument, invisibly;
#'   `summary()` a list of class `"summary.nimbrel_space"` with the
#'   elements `type`, `dimensions`, `field_seed` (the seed of the space's
#'   tables, a whole number from 0 to 2^32 - 1), `open` and `tables_live`.
#' @name nimbrel_space-methods
#' @examples
#' space <- noise_space("smooth", 3, seed = 1)
#' space
#' summary(space)
#' close(space)
#' format(space)
NULL

#' @rdname nimbrel_space-methods
#' @export
format.nimbrel_space <- function(x, ...) {
  sprintf("<nimbrel_space: %s, %d dimensions, %s>", x$type, x$dimensions,
    state_words(is_open(x), tables_live(x)))
}

#' @rdname nimbrel_space-methods
#' @export
print.nimbrel_space <- function(x, ...) {
  cat(format(x), "\n", sep = "")
  invisible(x)
}

#' @rdname nimbrel_space-methods
#' @export
summary.nimbrel_space <- function(object, ...) {
  structure(list(
    type = object$type,
    dimensions = object$dimensions,
    field_seed = object$field_seed,
    open = is_open(object),
    tables_live = tables_live(object)
  ), class = "summary.nimbrel_space")
}

#' @export
print.summary.nimbrel_space <- function(x, ...) {
  cat(sprintf("Noise space: %s variant, %d dimensions\n", x$type, x$dimensions))
  cat(sprintf("Field seed: %.0f\n", x$field_seed))
  cat(sprintf("State: %s\n", state_words(x$open, x$tables_live)))
  invisible(x)
}

#' Number of noise spaces open
#'
#' Counts the noise spaces whose native tables are alive: those opened with
#' [noise_space()], or rebuilt by a restored copy, that have been neither
#' closed nor collected by the garbage collector, and the one a grid
#' function holds while it runs. A copy restored from a file counts once
#' it has built its tables.
#'
#' @return An integer, never negative.
#' @export
#' @examples
#' n <- open_space_count()
#' space <- noise_space()
#' open_space_count() - n
#' close(space)
open_space_count <- function() {
  .Call(`_nimbrel2_simplex_space_count_`)
}
