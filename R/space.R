# Book-keeping of the spaces opened through noise_space() that are still
# open. Their tables live in native memory that R's garbage collector cannot
# see, so a loop that drops spaces without closing them would hold a lot of
# memory before R collects anything. Once the count reaches `threshold`,
# opening another space runs the collector first; the threshold then
# follows the number still open, so a program that really holds many
# spaces does not pay for a collection on every call.
min_threshold <- 64L
spaces <- new.env(parent = emptyenv())
spaces$open <- 0L
spaces$threshold <- min_threshold

collect_if_needed <- function() {
  if (spaces$open >= spaces$threshold) {
    # Spaces dropped since the last collection are young, and a minor
    # collection, several times cheaper than a full one, finds them; only
    # when that frees little is the older garbage worth a full collection.
    gc(verbose = FALSE, full = FALSE)
    if (spaces$open >= spaces$threshold %/% 2L) gc(verbose = FALSE, full = TRUE)
    spaces$threshold <- max(min_threshold, 2L * spaces$open)
  }
}

# Called once per space: by close() or by the finalizer, whichever is first.
uncount <- function(space) {
  if (isTRUE(space$counted)) {
    space$counted <- FALSE
    spaces$open <- spaces$open - 1L
  }
}

#' Open a noise space
#'
#' A noise space is a seeded noise field that lives until it is closed.
#' Opening one takes one draw from R's random number generator, so
#' [set.seed()] before the call, or the `seed` argument, makes the space
#' reproducible. Sample it at any points with [noise_sample()] and close it
#' with [close()][close.nimbrel_space] when done.
#'
#' Each open space holds its own tables in native memory, about 0.3 MB for
#' the fast variant and 0.5 MB for the smooth one. Closing a space frees
#' them at once. A space that is dropped without closing is freed by the
#' garbage collector; when many unclosed spaces pile up, `noise_space()`
#' runs the collector itself before opening another. Loops that need one
#' field per frame or tile can avoid the cost altogether with
#' [noise_grid()], which opens and frees its space in one call.
#'
#' @param type The variant: `"fast"` (or `"F"`), whose kernels reach the
#'   few nearest lattice points, or `"smooth"` (or `"S"`), whose larger
#'   kernels reach more of them and give smoother noise.
#' @param dimensions The dimension count, 2, 3 or 4. It is recorded with
#'   the space; a space can be sampled in any of 2, 3 and 4 dimensions.
#' @param seed `NULL` to draw from the global random stream, or a whole
#'   number: the space is then opened after `set.seed(seed)` and the global
#'   stream is left as it was.
#' @return A `nimbrel_space` object.
#' @seealso [noise_sample()], [close.nimbrel_space()], [noise_grid()]
#' @export
#' @examples
#' space <- noise_space("smooth", 3, seed = 1)
#' space
#' noise_sample(space, x = c(0.5, 1.5), y = 0.25, z = 0)
#' close(space)
noise_space <- function(type = "fast", dimensions = 2, seed = NULL) {
  letter <- type_letter(type)
  dimensions <- check_dimensions(dimensions)
  check_seed(seed)
  collect_if_needed()
  handle <- with_seed(seed, .Call(`_nimbrel2_simplex_space_`, letter, dimensions))
  space <- new.env(parent = emptyenv())
  space$handle <- handle
  space$type <- if (letter == "S") "smooth" else "fast"
  space$dimensions <- dimensions
  space$counted <- TRUE
  spaces$open <- spaces$open + 1L
  reg.finalizer(space, uncount)
  class(space) <- "nimbrel_space"
  space
}

#' Close a noise space
#'
#' Frees the native tables of a space at once. Closing a space that is
#' already closed does nothing. Sampling a closed space is an error.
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
  if (is_open(con)) .Call(`_nimbrel2_simplex_sample_close`, con$handle)
  uncount(con)
  invisible(NULL)
}

#' Is a noise space open?
#'
#' @param space A `nimbrel_space` from [noise_space()].
#' @return `TRUE` while the space can be sampled; `FALSE` once it has been
#'   closed, or when it was restored from a file (native memory does not
#'   survive `saveRDS()`).
#' @export
#' @examples
#' space <- noise_space()
#' is_open(space)
#' close(space)
#' is_open(space)
is_open <- function(space) {
  check_space(space)
  !identical(space$handle, methods::new("externalptr"))
}

#' @export
print.nimbrel_space <- function(x, ...) {
  state <- if (is_open(x)) "open" else "closed"
  cat(sprintf("<nimbrel_space: %s, %d dimensions, %s>\n", x$type, x$dimensions, state))
  invisible(x)
}

check_space <- function(space, arg = "space") {
  if (!inherits(space, "nimbrel_space")) {
    stop(sprintf("`%s` must be a noise space from noise_space().", arg), call. = FALSE)
  }
}

#' Number of noise spaces open
#'
#' Counts the spaces opened with [noise_space()] that have been neither
#' closed nor collected by the garbage collector.
#'
#' @return An integer.
#' @export
#' @examples
#' n <- open_space_count()
#' space <- noise_space()
#' open_space_count() - n
#' close(space)
open_space_count <- function() {
  spaces$open
}
