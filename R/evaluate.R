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
#     (class "nimbrel2_reach_warning", from the user's function `call`)
#     when finite points beyond the range the noise evaluates gave 0, saying
#     in which octaves or displacements.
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
# over noise_threads() threads, and can be interrupted; long ones show the
# progress bar progress_config() asks for.
#
# `output` asks for more than the value: "derivatives" the partial
# derivatives too (gradient_sample() documents them), as a matrix with a
# column for the value and one per coordinate, or for a grid a list of
# arrays in that order; "curl" the curl of curl_sample(), one column or
# array per component, from the 3D potentials shifted by the rows of
# params$shifts; "warp" the domain-warped value of warp_sample(), with
# params list(amount, frequency, offsets); and for a 2D grid "normals",
# the list of surface_normals(), with params list(factor).

sample_values <- function(space, coords, options = NULL, output = "value", params = NULL,
                          call = caller_env()) {
  record <- with_options(space_record(space), options)
  values <- sample_points(space_handle(space), record, coords, output, params, progress_config())
  far <- attr(values, "far")
  if (!is.null(far)) {
    attr(values, "far") <- NULL
    warn_reach(far, space, output, options, call)
  }
  values
}

grid_values <- function(field, layout, options = NULL, output = "value", params = NULL) {
  sample_grid(field$handle, with_options(drawn_record(field), options), layout, output, params,
    progress_config())
}

# grid_values() on a thread of its own: gives the pending evaluation, whose
# values sample_grid_collect() gives (see R/routines.R). The field's space
# stays open until then.
grid_values_started <- function(field, layout, options = NULL, output = "value", params = NULL) {
  sample_grid_start(field$handle, with_options(drawn_record(field), options), layout, output,
    params)
}

# Warns that points beyond the reach limit gave 0: `far` counts them per
# evaluation, as sample_points() gives them: per octave (one entry for the
# plain noise); for a 3D curl, the octaves of each potential in turn; for
# warping, the displacement along each axis first.
warn_reach <- function(far, space, output, options, call) {
  dimensions <- space$dimensions
  moved <- if (output == "warp") far[seq_len(dimensions)] else 0
  octaves <- if (output == "warp") far[-seq_len(dimensions)] else far
  if (output == "curl" && dimensions == 3L) octaves <- apply(matrix(octaves, ncol = 3L), 1L, max)
  points <- max(far)
  where <- c(
    if (any(moved > 0)) {
      axes <- c("x", "y", "z", "w")[which(moved > 0)]
      sprintf("in the displacement along %s, which left %s", count_words(axes, "and"),
        if (points == 1) "it where it was" else "them where they were")
    },
    if (!is.null(options) && any(octaves > 0)) {
      which_octaves <- which(octaves > 0)
      sprintf("in octave%s %s", if (length(which_octaves) > 1L) "s" else "",
        index_ranges(which_octaves))
    }
  )
  headline <- sprintf(paste(
    "%d point%s beyond the range that %s %dD noise evaluates (coordinates up to %s in",
    "magnitude) gave 0%s."), points, if (points == 1) "" else "s", space$type, dimensions,
    format(reach_limit(space$type, dimensions)),
    if (length(where)) paste0(" ", paste(where, collapse = " and ")) else "")
  hint <- if (octaves[1L] == 0 && any(octaves > 0)) {
    paste("Octave k evaluates the points times {.arg lacunarity}^(k - 1): fewer",
      "{.arg octaves} or a smaller {.arg lacunarity} keep them in range.")
  } else if (any(moved > 0)) {
    paste("The displacements are evaluated at the points times {.arg warp_frequency}:",
      "a smaller one keeps them in range.")
  } else {
    "Bring the points nearer to 0."
  }
  cli::cli_warn(c("!" = headline, i = hint), class = "nimbrel2_reach_warning", points = points,
    call = call, .envir = environment())
}

# "1 to 3", "2", "1, 4 and 6 to 9": the ranges of increasing whole numbers.
index_ranges <- function(x) {
  starts <- x[c(TRUE, diff(x) != 1)]
  ends <- x[c(diff(x) != 1, TRUE)]
  count_words(ifelse(starts == ends, starts, paste(starts, "to", ends)), "and")
}
