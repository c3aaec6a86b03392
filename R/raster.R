#' Turn a noise matrix into a raster image
#'
#' Maps the values of a matrix onto a palette and returns a raster, so
#' `plot(noise_raster(m))` shows noise in one line; the raster can also be
#' drawn into an existing plot with [graphics::rasterImage()]. The image is
#' laid out like [`image()`][graphics::image()] draws a
#' matrix: element `[i, j]` sits at the `i`-th column from the left and the
#' `j`-th row from the bottom, so x runs to the right and y upwards.
#'
#' The range from `range[1]` to `range[2]` is cut into as many equal parts
#' as the palette has colours; values below or above it take the first or
#' last colour, and `NA` values are transparent. A constant matrix takes the
#' middle colour.
#'
#' @param m A numeric matrix, such as one from [noise_grid()] or one slice
#'   of a 3D array.
#' @param palette A character vector of colours, from the lowest value to
#'   the highest: by default 256 greys from black to white, or for example
#'   `hcl.colors(256, "viridis")`.
#' @param range `NULL` to stretch the palette over the finite values of `m`,
#'   or two finite numbers, the lowest first, such as `c(-1, 1)` to compare
#'   several matrices on one scale.
#' @return A `"raster"` object with `ncol(m)` rows and `nrow(m)` columns.
#' @export
#' @examples
#' m <- noise_grid(c(128, 96), frequency = 0.05, type = "smooth", seed = 1)
#' plot(noise_raster(m))
#' plot(noise_raster(m, hcl.colors(256, "viridis"), range = c(-1, 1)))
noise_raster <- function(m, palette = grDevices::grey(0:255 / 255), range = NULL) {
  rlang::check_required(m)
  call <- environment()
  if (!(is.matrix(m) && (is.numeric(m) || is.logical(m) && all(is.na(m))))) {
    abort("{.arg m} must be a numeric matrix.", call)
  }
  check_palette(palette, call)
  range <- check_range(range, m, call)
  scaled <- if (range[2] > range[1]) {
    range_place(m, range)
  } else {
    ifelse(is.na(m), NA_real_, 0.5)
  }
  n <- length(palette)
  index <- pmin(pmax(floor(scaled * n) + 1, 1), n)
  colours <- matrix(palette[index], nrow(m), ncol(m))
  grDevices::as.raster(t(colours)[rev(seq_len(ncol(m))), , drop = FALSE])
}

check_palette <- function(palette, call) {
  if (!(is.character(palette) && length(palette) >= 1L && !anyNA(palette))) {
    abort("{.arg palette} must be a character vector of colours.", call)
  }
  is_colour <- function(x) tryCatch(is.matrix(grDevices::col2rgb(x)), error = function(e) FALSE)
  if (!is_colour(palette)) {
    wrong <- Filter(Negate(is_colour), unique(palette))[[1]]
    abort(c("{.arg palette} must be a character vector of colours.",
      x = "{.val {wrong}} is not a colour.",
      i = 'Give colour names or codes, such as "black" or "#FF8000", or {.code hcl.colors(256)}.'),
      call)
  }
}

# The range a palette is stretched over: `range` checked, or by default
# that of the finite values of `x`.
check_range <- function(range, x, call) {
  if (is.null(range)) {
    finite <- x[is.finite(x)]
    return(if (length(finite)) c(min(finite), max(finite)) else c(0, 0))
  }
  if (!(is.numeric(range) && length(range) == 2L && all(is.finite(range)) &&
    range[1] <= range[2])) {
    abort("{.arg range} must be NULL or two finite numbers, the lowest first.", call)
  }
  range
}
