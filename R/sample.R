#' Sample a noise space at points
#'
#' Evaluates the noise of an open space at any number of points. The number
#' of coordinates given picks 2D, 3D or 4D noise, whatever the dimension
#' count the space was opened with.
#'
#' Coordinates are recycled when one of them has length 1; other lengths
#' must agree. Integer coordinates are converted to double. A point with an
#' `NA`, `NaN` or infinite coordinate gives `NA`. Finite points so far out
#' that the lattice cell cannot be held in a 32-bit integer (magnitudes
#' beyond about 2^31 after the variant's skew, or 2^29 for smooth 4D noise)
#' give 0.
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
#' # A matrix of 3D points
#' pts <- cbind(runif(5), runif(5), runif(5))
#' noise_sample(space, pts)
#' close(space)
noise_sample <- function(space, x, y = NULL, z = NULL, w = NULL) {
  check_space(space)
  if (!is_open(space)) stop("`space` is closed.", call. = FALSE)
  coords <- coordinate_list(x, y, z, w)
  n <- recycled_length(coords)
  for (i in seq_along(coords)) {
    v <- coords[[i]]
    if (!is.double(v)) v <- as.double(v)
    if (length(v) != n) v <- rep_len(v, n)
    coords[[i]] <- v
  }
  handle <- space$handle
  values <- switch(length(coords) - 1L,
    .Call(`_nimbrel2_simplex_sample_space_2d`, handle, coords[[1L]], coords[[2L]]),
    .Call(`_nimbrel2_simplex_sample_space_3d`, handle, coords[[1L]], coords[[2L]], coords[[3L]]),
    .Call(`_nimbrel2_simplex_sample_space_4d`, handle, coords[[1L]], coords[[2L]], coords[[3L]],
      coords[[4L]])
  )
  # A point with an NA, NaN or infinite coordinate comes back as exactly 0,
  # so only the zeros need a look at their coordinates: one pass over the
  # result instead of one over every coordinate vector.
  zero <- which(values == 0)
  if (length(zero)) {
    finite <- rep(TRUE, length(zero))
    for (v in coords) finite <- finite & is.finite(v[zero])
    values[zero[!finite]] <- NA_real_
  }
  values
}

coordinate_list <- function(x, y, z, w) {
  if (is.data.frame(x) || is.matrix(x)) {
    if (!is.null(y) || !is.null(z) || !is.null(w)) {
      stop("Give the coordinates either as a matrix or data frame `x`, or as `x`, `y`, `z`, `w`.",
        call. = FALSE)
    }
    if (!ncol(x) %in% 2:4) {
      stop("A matrix or data frame `x` must have 2, 3 or 4 columns.", call. = FALSE)
    }
    coords <- if (is.data.frame(x)) as.list(x) else lapply(seq_len(ncol(x)), function(j) x[, j])
    names(coords) <- c("x", "y", "z", "w")[seq_along(coords)]
  } else {
    if (is.null(x) || is.null(y)) {
      stop("`x` and `y` are both needed: give at least two coordinates.", call. = FALSE)
    }
    if (is.null(z) && !is.null(w)) stop("`w` needs `z`.", call. = FALSE)
    coords <- list(x = x, y = y, z = z, w = w)
    coords <- coords[!vapply(coords, is.null, logical(1))]
  }
  for (nm in names(coords)) {
    v <- coords[[nm]]
    if (!is.numeric(v) && !(is.logical(v) && all(is.na(v)))) {
      stop(sprintf("`%s` must be a numeric vector.", nm), call. = FALSE)
    }
  }
  coords
}

recycled_length <- function(coords) {
  lengths <- vapply(coords, length, integer(1))
  n <- max(lengths)
  if (any(lengths == 0L)) n <- 0L
  if (!all(lengths == n | lengths == 1L)) {
    stop(sprintf("%s must have the same length, or length 1.",
      paste0("`", names(coords), "`", collapse = ", ")), call. = FALSE)
  }
  n
}
