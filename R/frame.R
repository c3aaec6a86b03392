#' Noise on a grid, as a data frame
#'
#' Makes the grid [fractal_grid()] makes, plain noise with the default one
#' octave, and gives it in long form: one row per element, with its
#' coordinates in noise space in the columns `x`, `y` (and `z`, `w`) and
#' its noise in `value`. That is the shape [ggplot2::geom_raster()], dplyr
#' and [ambient::long_grid()] pipelines work with.
#'
#' The coordinates are those of [grid_coordinates()], the first axis
#' running fastest, as in `expand.grid()` and `as.vector()` of the grid.
#' So the coordinate columns go back into [noise_sample()] as they are:
#' with one octave of `"fbm"`, `noise_sample()` of a space opened with the
#' same variant and seed gives `value` again, to the last bit, and with
#' more octaves [fractal_sample()] with the same arguments does.
#'
#' @inheritParams noise_grid
#' @inheritParams noise_tileable
#' @inheritParams fractal_grid
#' @return A data frame with one row per element and the columns `x`, `y`
#'   (`z`, `w`, as many as `dim` has sizes) and `value`, all double. For a
#'   tile from [grid_tiles()] in place of `dim`, it carries the tile as the
#'   attribute `"tile"`, and [join_tiles()] joins the tiles' data frames into
#'   the whole grid's.
#' @seealso [noise_grid()] and [fractal_grid()] for the grid as a matrix or
#'   array; [noise_spatraster()] for a terra raster.
#' @export
#' @examples
#' df <- noise_frame(c(60, 40), frequency = 0.05, type = "smooth", seed = 1)
#' head(df)
#' # The coordinates sample the same values again
#' space <- noise_space("smooth", seed = 1)
#' identical(noise_sample(space, df[c("x", "y")]), df$value)
#' close(space)
#' if (requireNamespace("ggplot2", quietly = TRUE)) {
#'   ggplot2::ggplot(df, ggplot2::aes(x, y, fill = value)) +
#'     ggplot2::geom_raster() +
#'     ggplot2::coord_equal()
#' }
noise_frame <- function(dim, frequency = 0.03, type = "fast", seed = NULL, octaves = 1,
                        lacunarity = 2, gain = 0.5, fractal = "fbm", origin = 0,
                        continuous = FALSE, space = NULL) {
  rlang::check_required(dim)
  call <- environment()
  request <- grid_request(dim, 2:4, frequency, origin, call)
  noise <- grid_fractal(request, type, seed, continuous, space, octaves, lacunarity, gain, fractal,
    call)
  axes <- grid_axes(request$layout)
  names(axes) <- c("x", "y", "z", "w")[seq_len(request$axes)]
  frame <- expand.grid(axes, KEEP.OUT.ATTRS = FALSE)
  frame$value <- as.vector(grid_values(noise$field, request$layout, noise$options))
  tile_marked(frame, request)
}
