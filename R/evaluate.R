# The evaluators every exported function ends in. Each exported function
# checks its arguments and computes its coordinates, then calls one of:
#
#   sample_values(space, coords, options = NULL)
#     coords: a list of 2 to 4 double vectors, each of one common length
#     or of length 1 (recycled), one point per index. Returns one value per
#     point; NA where a coordinate is NA, NaN or infinite. Warns (class
#     "nimbrel2_reach_warning") when finite points beyond the range the
#     noise evaluates gave 0.
#
#   grid_values(space, tables, axis_of = seq_along(tables), options = NULL)
#     tables: a list of 2 to 4 double vectors, one per coordinate, each
#     running along the grid axis axis_of gives (several coordinates may
#     share one: a torus, the circle of a loop). The points are all
#     combinations, the first axis fastest. Returns the values as an array
#     whose dim is the axes' lengths. The callers check the reach of the
#     tables beforehand.
#
# With `options` (from fractal_options()) both give the fractal sum instead
# of the plain noise: octave i (from 0) evaluates the coordinates scaled
# by lacunarity^i, and
#
#   total <- 0; weight <- 0; scale <- 1; amplitude <- 1
#   for each octave: n <- noise at the coordinates times scale
#                    total <- total + amplitude * shape(n)
#                    weight <- weight + amplitude
#                    scale <- scale * lacunarity
#                    amplitude <- amplitude * gain
#   value <- total / weight
#
# with shape(n) n for fbm, 2 * abs(n) - 1 for billow and
# 2 * (1 - abs(n))^2 - 1 for ridged. Both run natively, in chunks spread
# over noise_threads() threads, and can be interrupted.
#
# For sample_values(), `space` is an open nimbrel_space, whose tables are
# built here if it has none yet; for grid_values() it is a space for the one
# grid, from scratch_space(), whose tables the routine builds and frees.
#
# With `output = "gradient"` both also give the partial derivatives of each
# value with respect to the coordinates, exact, and for a fractal sum
# summed by the chain rule (gradient_sample() documents it):
# sample_values() a matrix with a column for the value and one per
# coordinate, grid_values() a list of arrays in that order. A point whose
# value is NA has NA derivatives. With `output = "curl"` they give the
# curl of curl_sample() instead, one column or array per component, from
# the 3D potentials shifted by the rows of `shifts` (field_offsets).

sample_values <- function(space, coords, options = NULL, output = "value", shifts = NULL) {
  limit <- reach_limit(space$type, length(coords))
  spec <- octave_spec(options)
  handle <- space_handle(space)
  values <- switch(output,
    value = .Call(`_nimbrel2_field_points_`, handle, coords, spec, limit),
    gradient = .Call(`_nimbrel2_gradient_points_`, handle, coords, spec, limit),
    curl = .Call(`_nimbrel2_curl_points_`, handle, coords, spec, limit, shifts)
  )
  far <- attr(values, "far")
  if (!is.null(far)) {
    attr(values, "far") <- NULL
    warn_reach(far, limit, space$type, length(coords))
  }
  values
}

grid_values <- function(space, tables, axis_of = seq_along(tables), options = NULL,
                        output = "value", shifts = NULL) {
  tables <- unname(tables)
  axis_of <- as.integer(axis_of)
  spec <- octave_spec(options)
  switch(output,
    value = .Call(`_nimbrel2_field_grid_`, space[[1L]], space[[2L]], space[[3L]], tables,
      axis_of, spec),
    gradient = .Call(`_nimbrel2_gradient_grid_`, space[[1L]], space[[2L]], space[[3L]], tables,
      axis_of, spec),
    curl = .Call(`_nimbrel2_curl_grid_`, space[[1L]], space[[2L]], space[[3L]], tables,
      axis_of, spec, shifts)
  )
}

# The fractal options as the routines take them.
octave_spec <- function(options) {
  if (is.null(options)) return(NULL)
  list(options$octaves, options$lacunarity, options$gain, options$fractal)
}

warn_reach <- function(points, limit, type, dimensions) {
  message <- sprintf(paste(
    "%d point%s beyond the range that %s %dD noise evaluates (coordinates up to %s",
    "in magnitude) gave 0."), points, if (points == 1) "" else "s", type, dimensions,
    format(limit))
  warning(structure(class = c("nimbrel2_reach_warning", "warning", "condition"),
    list(message = message, call = NULL, points = points)))
}
