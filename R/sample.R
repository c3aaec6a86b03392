#' Sample a noise space at points
#'
#' Evaluates the noise of an open space at any number of points, given as
#' as many coordinates as the space has dimensions.
#'
#' Coordinates are recycled when one of them has length 1; other lengths
#' must agree. Integer coordinates are converted to double; numbers with a
#' class, such as `integer64`, dates, times, `difftime` or factors, are
#' refused rather than read as coordinates. A matrix or data frame `x`
#' whose columns are named `x`, `y` (and `z`, `w`) is read by name, in any
#' column order, and a column with another name is an error; without those
#' names its columns are read by position.
#'
#' A point with an `NA`, `NaN` or infinite coordinate gives `NA`: exactly
#' `NA_real_`, never `NaN`, in every function that takes points.
#'
#' @section Range:
#' Every point whose coordinates all lie within these magnitudes is
#' evaluated:
#'
#' | variant | 2D | 3D | 4D |
#' |---|---|---|---|
#' | fast | 1.2e9 | 1.2e9 | 1.6e9 |
#' | smooth | 1.2e9 | 1.2e9 | 2.4e8 |
#'
#' Further out, the lattice cell of a point no longer fits a 32-bit
#' integer: the exact limit depends on the direction, and beyond it the
#' noise is 0. `noise_sample()` and [fractal_sample()] warn when points
#' beyond the range gave 0; the grid functions refuse, with an error,
#' arguments that would take any point beyond it. Long before that
#' magnitude, the spacing of doubles coarsens the noise: at 1e9 it is about
#' 1e-7 of a lattice unit.
#'
#' @section Output range:
#' Noise values lie within -1 and 1, but most of them lie much closer to 0,
#' and how close depends on the variant and the dimension count. Over 10^6
#' points spread uniformly over 1000 lattice units of each axis, plain
#' noise and the default fractal sum of [fractal_sample()] (4 octaves of
#' `"fbm"`) gave (`tools/measure_spread.R` in the sources):
#'
#' | variant | dimensions | standard deviation | range | fbm standard deviation | fbm range |
#' |---|---|---|---|---|---|
#' | fast | 2 | 0.54 | -1.00 to 1.00 | 0.33 | -0.94 to 0.93 |
#' | fast | 3 | 0.39 | -1.00 to 1.00 | 0.24 | -0.85 to 0.83 |
#' | fast | 4 | 0.25 | -0.99 to 1.00 | 0.16 | -0.74 to 0.74 |
#' | smooth | 2 | 0.42 | -1.00 to 1.00 | 0.26 | -0.85 to 0.85 |
#' | smooth | 3 | 0.36 | -0.99 to 0.99 | 0.22 | -0.76 to 0.76 |
#' | smooth | 4 | 0.28 | -0.99 to 0.96 | 0.17 | -0.67 to 0.70 |
#'
#' [noise_tileable()] samples 4D noise and [noise_loop()] 3D or 4D noise,
#' so their output has the spread of those rows: about half that of
#' [noise_grid()] in 2D. A fractal sum narrows the spread further, since
#' its octaves partly cancel. To show such a field with full contrast,
#' stretch it with [noise_stretch()].
#'
#' @param space An open `nimbrel_space` from [noise_space()].
#' @param x The x coordinates, or a matrix or data frame whose 2 to 4
#'   columns are the coordinates.
#' @param y,z,w The other coordinates; leave `z` and `w` out for 2D noise,
#'   `w` for 3D noise.
#' @return A double vector with one value per point.
#' @seealso [noise_grid()] for a whole regular grid in one call.
#' @export
#' @examples
#' space <- noise_space("fast", seed = 42)
#' # A path through 2D noise
#' t <- seq(0, 10, length.out = 200)
#' plot(t, noise_sample(space, t, sin(t)), type = "l")
#' # A data frame of points, read by column name
#' pts <- data.frame(y = runif(5), x = runif(5))
#' noise_sample(space, pts)
#' close(space)
noise_sample <- function(space, x, y = NULL, z = NULL, w = NULL) {
  rlang::check_required(space)
  rlang::check_required(x)
  call <- environment()
  check_open_space(space, call)
  sample_values(space, point_coordinates(space, x, y, z, w, call))
}

# The coordinates of the points given to noise_sample() or
# fractal_sample(), checked against the space: double vectors of one
# length.
point_coordinates <- function(space, x, y, z, w, call) {
  coords <- coordinate_list(x, y, z, w, call)
  if (length(coords) != space$dimensions) {
    given <- names(coords)
    abort(paste("{.arg space} has {space$dimensions} dimensions, but {length(coords)}",
      "coordinates ({.arg {given}}) were given."), call)
  }
  recycled_length(coords, call)
  # Coordinates of length 1 are recycled by the routines themselves.
  for (i in seq_along(coords)) {
    if (!is.double(coords[[i]])) coords[[i]] <- as.double(coords[[i]])
  }
  coords
}

coordinate_list <- function(x, y, z, w, call) {
  if (is.data.frame(x) || is.matrix(x)) {
    if (!is.null(y) || !is.null(z) || !is.null(w)) {
      abort(paste("Give the coordinates either as a matrix or data frame {.arg x},",
        "or as {.arg x}, {.arg y}, {.arg z}, {.arg w}."), call)
    }
    coords <- if (is.data.frame(x)) as.list(x) else lapply(seq_len(ncol(x)), function(j) x[, j])
    names(coords) <- column_axes(colnames(x), ncol(x), call)
    coords <- coords[intersect(c("x", "y", "z", "w"), names(coords))]
  } else {
    if (is.null(x) || is.null(y)) {
      abort("{.arg x} and {.arg y} are both needed: give at least two coordinates.", call)
    }
    if (is.null(z) && !is.null(w)) abort("{.arg w} needs {.arg z}.", call)
    coords <- list(x = x, y = y, z = z, w = w)
    coords <- coords[!vapply(coords, is.null, logical(1))]
  }
  check_coordinates(coords, call)
}

# Refuses any coordinate, named in the list, that is not a plain numeric
# vector; returns the list.
check_coordinates <- function(coords, call) {
  for (nm in names(coords)) {
    v <- coords[[nm]]
    if (is.object(v)) {
      classes <- paste(class(v), collapse = "/")
      abort("{.arg {nm}} must be a plain numeric vector, not an object of class {classes}.", call)
    }
    if (!(is.double(v) || is.integer(v) || is.logical(v) && all(is.na(v)))) {
      abort("{.arg {nm}} must be a numeric vector.", call)
    }
  }
  coords
}

# The axis each column of a matrix or data frame `x` holds: by name when
# any column is named x, y, z or w, else by position.
column_axes <- function(names, n, call) {
  axes <- c("x", "y", "z", "w")
  if (!any(names %in% axes)) {
    if (!n %in% 2:4) {
      abort("A matrix or data frame {.arg x} must have 2, 3 or 4 columns.", call)
    }
    return(axes[seq_len(n)])
  }
  other <- names[!names %in% axes]
  if (length(other)) {
    column <- if (is.na(other[1]) || other[1] == "") "an unnamed column" else
      sprintf("a column `%s`", other[1])
    abort(c("{.arg x} has {column}, which is not a coordinate.",
      i = "Name the columns x, y (and z, w), or leave them unnamed to read them by position."),
      call)
  }
  if (anyDuplicated(names)) {
    twice <- names[anyDuplicated(names)]
    abort("{.arg x} has more than one column named {.val {twice}}.", call)
  }
  if (!all(c("x", "y") %in% names)) {
    abort("A matrix or data frame {.arg x} needs columns named x and y.", call)
  }
  if ("w" %in% names && !"z" %in% names) abort("{.arg w} needs {.arg z}.", call)
  names
}

recycled_length <- function(coords, call) {
  lengths <- vapply(coords, length, integer(1))
  n <- max(lengths)
  if (any(lengths == 0L)) n <- 0L
  if (!all(lengths == n | lengths == 1L)) {
    given <- names(coords)
    abort("{.arg {given}} must have the same length, or length 1.", call)
  }
  n
}
