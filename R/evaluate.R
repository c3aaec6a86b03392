# The evaluators every exported function ends in. Each exported function
# checks its arguments and computes its coordinates, then calls one of:
#
#   sample_values(space, coords)
#     coords: a list of 2 to 4 double vectors of one length, one point per
#     index. Returns one value per point; NA where a coordinate is NA, NaN
#     or infinite. Warns (class "nimbrel2_reach_warning") when finite
#     points beyond the range the noise evaluates gave 0.
#
#   grid_values(space, axes)
#     axes: a list of 2 to 4 double vectors, one per axis. The points are
#     all combinations, the first axis fastest. Returns the plain vector
#     of values; the caller sets `dim`. The callers check the reach of the
#     axes beforehand.
#
#   octave_sum(space, coords, options, evaluate)
#     The fractal sum of `options` (from fractal_options()): octave i
#     (from 0) evaluates `evaluate(space, coords * lacunarity^i)`, each
#     vector of `coords` scaled, with sample_values or grid_values as
#     `evaluate`; a grid's octave thus samples the grid's points scaled.
#
# `space` is an open nimbrel_space; its tables are built here if it has
# none yet.

sample_values <- function(space, coords) {
  handle <- space_handle(space)
  values <- switch(length(coords) - 1L,
    .Call(`_nimbrel2_simplex_sample_space_2d`, handle, coords[[1L]], coords[[2L]]),
    .Call(`_nimbrel2_simplex_sample_space_3d`, handle, coords[[1L]], coords[[2L]], coords[[3L]]),
    .Call(`_nimbrel2_simplex_sample_space_4d`, handle, coords[[1L]], coords[[2L]], coords[[3L]],
      coords[[4L]])
  )
  # A point with an NA, NaN or infinite coordinate, or beyond the range the
  # noise evaluates, comes back as exactly 0, so only the zeros need a look
  # at their coordinates: one pass over the result instead of one over
  # every coordinate vector.
  zero <- which(values == 0)
  if (length(zero)) {
    limit <- reach_limit(space$type, length(coords))
    finite <- rep(TRUE, length(zero))
    beyond <- rep(FALSE, length(zero))
    for (v in coords) {
      at <- v[zero]
      finite <- finite & is.finite(at)
      beyond <- beyond | abs(at) > limit
    }
    values[zero[!finite]] <- NA_real_
    far <- sum(beyond & finite, na.rm = TRUE)
    if (far) warn_reach(far, limit, space$type, length(coords))
  }
  values
}

warn_reach <- function(points, limit, type, dimensions) {
  message <- sprintf(paste(
    "%d point%s beyond the range that %s %dD noise evaluates (coordinates up to %s",
    "in magnitude) gave 0."), points, if (points == 1) "" else "s", type, dimensions,
    format(limit))
  warning(structure(class = c("nimbrel2_reach_warning", "warning", "condition"),
    list(message = message, call = NULL, points = points)))
}

grid_values <- function(space, axes) {
  sample_values(space, expand_axes(axes))
}

# The points of a grid with the given axes, first axis fastest, as a list
# of coordinate vectors (what expand.grid() gives, without the data frame).
expand_axes <- function(axes) {
  total <- prod(lengths(axes))
  each <- 1
  for (i in seq_along(axes)) {
    n <- length(axes[[i]])
    axes[[i]] <- rep(axes[[i]], each = each, length.out = total)
    each <- each * n
  }
  axes
}

octave_sum <- function(space, coords, options, evaluate) {
  shape <- switch(options$fractal,
    fbm = function(n) n,
    billow = function(n) 2 * abs(n) - 1,
    ridged = function(n) 2 * (1 - abs(n))^2 - 1
  )
  total <- 0
  weight <- 0
  scale <- 1
  amplitude <- 1
  # Each octave that has points beyond the range would warn; the warning
  # that counts the most points stands for them all.
  worst <- NULL
  keep_worst <- function(w) {
    if (is.null(worst) || w$points > worst$points) worst <<- w
    invokeRestart("muffleWarning")
  }
  for (i in seq_len(options$octaves)) {
    n <- withCallingHandlers(evaluate(space, lapply(coords, `*`, scale)),
      nimbrel2_reach_warning = keep_worst)
    total <- total + amplitude * shape(n)
    weight <- weight + amplitude
    # Repeated products rather than `^`, whose last bit can differ between
    # platforms.
    scale <- scale * options$lacunarity
    amplitude <- amplitude * options$gain
  }
  if (!is.null(worst)) warning(worst)
  total / weight
}

# Values in the shape the grid functions give: a plain matrix or array
# whose only attribute is `dim`.
grid_result <- function(values, dim) {
  dim(values) <- dim
  values
}
