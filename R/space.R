# A space is an environment, so that every copy of it shares one state,
# and all its bindings are locked, so that no assign() can break it:
# `type`, `dimensions`, `field_seed` and `continuous` fix its field;
# `state`, an environment of its own, holds what changes: `handle`, the
# external pointer to its native tables, and `closed`, set by close(). The
# tables do not survive saveRDS() or a trip to another process, where the
# handle comes back as a null pointer: they are built again from the
# recorded seed the first time the space is sampled. A space saved by
# version 0.3.0 has no `state`: its own `handle` and `closed` serve.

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

build_tables <- function(space) {
  collect_if_needed()
  space_open(space_record(space))
}

# The record of a space's field. A space saved before `continuous` existed
# holds the smooth variant's own walk.
space_record <- function(space) {
  field_record(space$type, space$dimensions, space$field_seed, isTRUE(space$continuous))
}

# Where a space keeps its handle and whether it is closed.
space_state <- function(space) {
  get0("state", envir = space, inherits = FALSE, ifnotfound = space)
}

# The handle of an open space, building its tables if it has none yet.
space_handle <- function(space) {
  state <- space_state(space)
  handle <- state$handle
  if (identical(handle, null_handle)) {
    handle <- build_tables(space)
    assign("handle", handle, envir = state)
  }
  handle
}

#' Open a noise space
#'
#' A noise space is a seeded noise field that lives until it is closed.
#' Sample it at any points with [noise_sample()] or [fractal_sample()],
#' make grids of it with `space =` in [noise_grid()] and the other grid
#' functions, and close it with [close()][close.nimbrel_space] when done.
#'
#' A space's field is fixed by its variant, its dimension count,
#' `continuous` and a seed drawn when it is opened, all of which the space
#' records; none of them can be changed afterwards. With `seed = NULL`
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
#' @section Continuous noise:
#' The smooth variant's own 3D and 4D noise leaves out of its sum a few
#' lattice points whose kernels still reach the point. In 3D, its walk
#' over the nearby lattice points passes over one that has just come
#' within reach when the one before it has come within reach too: this
#' happens in about 14% of space, and there the noise jumps, by up to about
#' 2e-3 (a thousandth of its range) between neighbouring doubles. The
#' jumps are too small to see in an image, but derivatives and differences
#' notice them: with 4 octaves, differences and [gradient_sample()]
#' disagree by up to 0.02 next to a jump, and the divergence of the 3D
#' [curl_grid()], which should be 0, reaches 4 by differences there. In 4D
#' the lists of lattice points leave some out at the corners of their
#' regions, where the noise jumps by at most about 1e-9, in about 4e-7 of
#' space.
#'
#' `continuous = TRUE` sums every lattice point within reach, so the noise
#' and its derivatives are continuous everywhere. Wherever the variant's
#' own walk already sums every such point, the two give the same bits, so
#' the fields look alike; they differ only in the places where the own
#' walk jumps. Choose it for derivatives, curl and flow fields, surface
#' normals, finite differences and simulations; keep the default for
#' values that must match results made before it existed, or made by
#' other software that follows the variant's own walk. The fast variant
#' and smooth 2D noise already sum every lattice point within reach, and
#' `continuous` changes nothing there.
#'
#' @param type The variant: `"fast"` (or `"F"`), whose kernels reach the
#'   few nearest lattice points, or `"smooth"` (or `"S"`), whose larger
#'   kernels reach more of them and give smoother noise.
#' @param dimensions The dimension count, 2, 3 or 4: the number of
#'   coordinates the space is sampled with.
#' @param seed `NULL` to draw from the session's random stream, or a whole
#'   number from -2147483647 to 2147483647 (as [set.seed()] takes), which
#'   gives the same field in every session and leaves the session's stream
#'   as it was.
#' @param continuous `FALSE` for the variant's own noise, `TRUE` for the
#'   smooth variant's 3D and 4D noise summed over every lattice point within
#'   reach, which is continuous: see the section on continuous noise.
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
#' # The own walk jumps between these neighbouring doubles; the complete one does not
#' y <- c(-3.2960559285440238, -3.2960559285440234)
#' own <- noise_space("smooth", 3, seed = 1)
#' complete <- noise_space("smooth", 3, seed = 1, continuous = TRUE)
#' noise_sample(own, -2.2494850587099791, y, 7.7573954313993454)
#' noise_sample(complete, -2.2494850587099791, y, 7.7573954313993454)
#' close(own)
#' close(complete)
noise_space <- function(type = "fast", dimensions = 2, seed = NULL, continuous = FALSE) {
  call <- environment()
  type <- check_type(type, call)
  dimensions <- check_dimensions(dimensions, call)
  check_seed(seed, call)
  continuous <- check_flag(continuous, "continuous", call)
  new_space(field_record(type, dimensions, field_seed_of(seed), continuous))
}

# An open space of the field a record describes, every binding locked.
new_space <- function(record) {
  state <- new.env(parent = emptyenv())
  state$closed <- FALSE
  space <- new.env(parent = emptyenv())
  space$type <- record$variant
  space$dimensions <- record$dimensions
  space$field_seed <- record$field_seed
  space$continuous <- record$continuous
  space$state <- state
  state$handle <- build_tables(space)
  lockEnvironment(state)
  lockEnvironment(space, bindings = TRUE)
  class(space) <- "nimbrel_space"
  space
}

#' @export
`$<-.nimbrel_space` <- function(x, name, value) { # nolint: object_name_linter.
  cli::cli_abort(c("A noise space cannot be changed.",
    i = "Open another with {.fn noise_space}."), call = NULL)
}

#' @export
`[[<-.nimbrel_space` <- `$<-.nimbrel_space`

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
  check_space(con, environment(), "con")
  state <- space_state(con)
  if (!identical(state$handle, null_handle)) simplex_sample_close(state$handle)
  assign("closed", TRUE, envir = state)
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
  rlang::check_required(space)
  check_space(space, environment())
  !space_state(space)$closed
}

# What is wrong with an object of class "nimbrel_space", or NULL for a
# space as noise_space() makes it (or version 0.3.0 saved it).
space_damage <- function(x) {
  if (!is.environment(x)) return("it is not an environment")
  state <- space_state(x)
  # The first part that is wrong, checked in a chain, as on every call.
  wrong <- if (!isTRUE(x$type %in% c("fast", "smooth"))) "type" else
    if (!isTRUE(x$dimensions %in% 2:4)) "dimensions" else
    if (!(is.numeric(x$field_seed) && length(x$field_seed) == 1L)) "field_seed" else
    # A space saved before `continuous` existed has none.
    if (!(is.null(x$continuous) || isTRUE(x$continuous) || isFALSE(x$continuous))) "continuous" else
    if (!is.environment(state)) "state" else
    if (typeof(state$handle) != "externalptr") "handle" else
    if (!(isTRUE(state$closed) || isFALSE(state$closed))) "closed"
  if (!is.null(wrong)) sprintf("its `%s` is not what `noise_space()` made", wrong)
}

check_space <- function(space, call, arg = "space") {
  if (!inherits(space, "nimbrel_space")) {
    abort(c("{.arg {arg}} must be a noise space from {.fn noise_space}.",
      x = "It is {.obj_type_friendly {space}}."), call)
  }
  damage <- space_damage(space)
  if (!is.null(damage)) {
    abort(c("{.arg {arg}} is a damaged noise space: {damage}.",
      i = "Open another with {.fn noise_space}, or read it again from its file."), call)
  }
}

check_open_space <- function(space, call) {
  check_space(space, call)
  if (space_state(space)$closed) {
    abort(c("{.arg space} is closed.", i = "Open another with {.fn noise_space}."), call)
  }
}

tables_live <- function(space) !identical(space_state(space)$handle, null_handle)

state_words <- function(open, live) {
  if (!open) "closed" else if (live) "open, tables live" else "open, tables built on first use"
}

#' Describe a noise space
#'
#' `format()` and `print()` give one line with the variant, the dimension
#' count, whether the noise is continuous (see [noise_space()]) and the
#' state of a space: open with its tables live, open with tables still to
#' be built (a copy restored from a file or received from another process),
#' or closed. `summary()` adds the seed of its field.
#'
#' @param x,object A `nimbrel_space` from [noise_space()].
#' @param ... Not used.
#' @return `format()` a string; `print()` its argument, invisibly;
#'   `summary()` a list of class `"summary.nimbrel_space"` with the
#'   elements `type`, `dimensions`, `continuous`, `field_seed` (the seed of
#'   the space's tables, a whole number from 0 to 2^32 - 1), `open` and
#'   `tables_live`.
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
  sprintf("<nimbrel_space: %s, %d dimensions%s, %s>", x$type, x$dimensions,
    if (isTRUE(x$continuous)) ", continuous" else "", state_words(is_open(x), tables_live(x)))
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
    continuous = isTRUE(object$continuous),
    field_seed = object$field_seed,
    open = is_open(object),
    tables_live = tables_live(object)
  ), class = "summary.nimbrel_space")
}

#' @export
print.summary.nimbrel_space <- function(x, ...) {
  cat(sprintf("Noise space: %s variant, %d dimensions%s\n", x$type, x$dimensions,
    if (isTRUE(x$continuous)) ", continuous" else ""))
  cat(sprintf("Field seed: %.0f\n", x$field_seed))
  cat(sprintf("State: %s\n", state_words(x$open, x$tables_live)))
  invisible(x)
}

#' Number of noise spaces open
#'
#' Counts the noise spaces whose native tables are alive: those opened with
#' [noise_space()], or rebuilt by a restored copy, that have been neither
#' closed nor collected by the garbage collector. A copy restored from a
#' file counts once it has built its tables. The grid functions' fields of
#' their own are not spaces: their seeded tables live for the call alone,
#' beside tables that depend on no seed, which are built once per session.
#'
#' @return An integer, never negative.
#' @export
#' @examples
#' n <- open_space_count()
#' space <- noise_space()
#' open_space_count() - n
#' close(space)
open_space_count <- function() {
  space_count()
}
