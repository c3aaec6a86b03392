#' Stretch noise to a range
#'
#' Maps values linearly so that the range `from` becomes the range `to`:
#' by default the lowest finite value of `x` becomes -1 and the highest 1,
#' which gives fractal, tileable and looping noise, whose values keep well
#' inside -1 to 1, the full contrast of plain 2D noise.
#'
#' With `from = NULL` the stretch depends on the values at hand, so pieces
#' stretched one by one, such as tiles or frames made separately, no longer
#' match. To stretch several pieces alike, give them all the same `from`:
#' for example the range over all of them, or a fixed range such as
#' `c(-0.5, 0.5)`. Values outside `from` map outside `to`; `NA` and `NaN`
#' stay as they are, to the bit, and attributes such as `dim` are kept. If both ends of
#' `from` are equal, every finite value becomes the middle of `to`.
#'
#' @param x A numeric vector, matrix or array, such as one from
#'   [fractal_grid()], [noise_tileable()] or [noise_loop()].
#' @param to The range to map onto: two finite numbers.
#' @param from `NULL` for the range of the finite values of `x`, or two
#'   finite numbers, the lowest first.
#' @return `x` with its values mapped, as doubles.
#' @seealso The output range section of [noise_sample()] for the spread of
#'   each variant and dimension.
#' @export
#' @examples
#' tile <- noise_tileable(c(64, 64), seed = 1)
#' range(tile)
#' range(noise_stretch(tile))
#' plot(noise_raster(noise_stretch(tile), range = c(-1, 1)))
#' # Frames stretched alike keep their differences
#' frames <- noise_loop(c(32, 32), 4, seed = 1)
#' same <- noise_stretch(frames, from = range(frames))
noise_stretch <- function(x, to = c(-1, 1), from = NULL) {
  rlang::check_required(x)
  call <- environment()
  if (!(is.numeric(x) && !is.object(x) || is.logical(x) && all(is.na(x)))) {
    abort("{.arg x} must be a numeric vector, matrix or array.", call)
  }
  if (!(is.numeric(to) && length(to) == 2L && all(is.finite(to)))) {
    abort("{.arg to} must be two finite numbers.", call)
  }
  if (is.null(from)) {
    finite <- x[is.finite(x)]
    if (!length(finite)) return(keep_missing(x + 0, x))
    from <- c(min(finite), max(finite))
  } else if (!(is.numeric(from) && length(from) == 2L && all(is.finite(from)) &&
    from[1] <= from[2])) {
    abort("{.arg from} must be NULL or two finite numbers, the lowest first.", call)
  }
  if (from[2] == from[1]) {
    middle <- (to[1] + to[2]) / 2
    if (!is.finite(middle)) middle <- to[1] / 2 + to[2] / 2
    return(keep_missing(ifelse(is.finite(x), middle, x + 0), x))
  }
  scale <- (to[2] - to[1]) / (from[2] - from[1])
  y <- to[1] + (x - from[1]) * scale
  # Near the ends of the double range a span or a difference overflows, or
  # the scale does: there the same map in two steps, by halves where needed
  redo <- is.finite(x) & !is.finite(y)
  if (!is.finite(scale) || scale == 0 && to[1] != to[2]) redo <- is.finite(x)
  if (any(redo)) {
    y[redo] <- range_at(range_place(x[redo], from), to)
  }
  keep_missing(y, x)
}

# The place of each x within `range` (finite, range[1] < range[2]): 0 at
# range[1], 1 at range[2]. A difference that would overflow is taken of
# halves, which are exact there.
range_place <- function(x, range) {
  span <- range[2] - range[1]
  if (!is.finite(span)) return((x / 2 - range[1] / 2) / (range[2] / 2 - range[1] / 2))
  place <- (x - range[1]) / span
  over <- is.finite(x) & !is.finite(place)
  place[over] <- (x[over] / 2 - range[1] / 2) / (span / 2)
  place
}

# The values at places within `range` (two finite numbers): the inverse of
# range_place().
range_at <- function(place, range) {
  width <- range[2] - range[1]
  if (width == 0) return(rep_len(range[1], length(place)))
  if (is.finite(width)) return(range[1] + place * width)
  2 * (range[1] / 2 + place * (range[2] / 2 - range[1] / 2))
}

# `y` with the NA and NaN of `x` copied in as they are: arithmetic on them
# keeps the one or the other NaN, with its payload changed or not, as the
# processor has it.
keep_missing <- function(y, x) {
  missing <- is.na(x)
  y[missing] <- x[missing]
  y
}
