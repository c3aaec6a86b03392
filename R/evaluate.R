# The evaluators every exported function ends in. Each exported function
# checks its arguments and works out its field and its points, then calls
# one of:
#
#   sample_values(space, coords, options = NULL, output = "value",
#                 params = NULL, call)
#     coords: a list of 2 to 4 double vectors, each of one common length
#     or of length 1 (recycled), one point per index, of the open space
#     `space`, whose tables are built here if it has none yet. Returns one
#     value per point; NA where a coordinate is NA, NaN or infinite. Warns
#     (class "nimbrel2_reach_warning") when finite points beyond the range
#     the noise evaluates gave 0.
#
#   grid_values(field, layout, options = NULL, output = "value",
#               params = NULL)
#     field: from grid_field(), a field record and the handle of the space
#     whose tables to use, or NULL for tables built and freed by the routine
#     for this call. layout: from grid_request(), list(dim, frequency,
#     origin), a regular grid whose axes the routine computes; or
#     list(tables, axis_of), a table per coordinate, each running along the
#     grid axis axis_of gives (several coordinates may share one: a torus,
#     the circle of a loop). The points are all combinations, the first axis
#     fastest. Returns the values as an array whose dim is the axes'
#     lengths. The callers check the grid's reach beforehand.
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
# `output` asks for more than the value: "gradient" the partial
# derivatives too (gradient_sample() documents them), as a matrix with a
# column for the value and one per coordinate, or for a grid a list of
# arrays in that order; "curl" the curl of curl_sample(), one column or
# array per component, from the 3D potentials shifted by the rows of
# params$shifts; "warp" the domain-warped value of warp_sample(), with
# params list(amount, frequency, offsets); and for a 2D grid "normals",
# the list of surface_normals(), with params list(factor).

sample_values <- function(space, coords, options = NULL, output = "value", params = NULL) {
  limit <- reach_limit(space$type, length(coords))
  record <- with_options(space_record(space), options)
  values <- .Call(`_nimbrel2_sample_points_`, space_handle(space), record, coords, output, limit,
    params)
  far <- attr(values, "far")
  if (!is.null(far)) {
    attr(values, "far") <- NULL
    warn_reach(far, limit, space$type, length(coords))
  }
  values
}

grid_values <- function(field, layout, options = NULL, output = "value", params = NULL) {
  .Call(`_nimbrel2_sample_grid_`, field$handle, with_options(drawn_record(field), options), layout,
    output, params)
}

warn_reach <- function(points, limit, type, dimensions) {
  message <- sprintf(paste(
    "%d point%s beyond the range that %s %dD noise evaluates (coordinates up to %s",
    "in magnitude) gave 0."), points, if (points == 1) "" else "s", type, dimensions,
    format(limit))
  warning(structure(class = c("nimbrel2_reach_warning", "warning", "condition"),
    list(message = message, call = NULL, points = points)))
}
