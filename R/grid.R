#' Noise on a regular grid
#'
#' Makes a whole matrix (2D) or array (3D, 4D) of noise in one call. Each
#' call opens a fresh noise space, seeded as [noise_space()] describes
#' (one draw from R's random number generator, or none with `seed`),
#' samples it on a grid centred on the origin and frees it again, so no
#' native memory outlives the call.
#'
#' Along an axis of size `n`, index `k` (from 0) sits at
#' `(k - n %/% 2) * frequency / n`: the grid spans a length of `frequency`
#' on every axis, whatever its size, and a larger size samples the same
#' region more finely. Element `[i, j]` of a 2D result holds the noise at
#' the `i`-th x and the `j`-th y coordinate.
#'
#' `noise_grid(dim, ...)` equals [noise_sample()] at the grid's
#' coordinates, from [grid_coordinates()], of a space opened with the same
#' seed.
#'
#' @param dim The sizes along x, y (and z, w): 2, 3 or 4 whole non-negative
#'   numbers.
#' @param frequency The side length of the sampled block in noise space.
#'   Larger values give more features per grid.
#' @inheritParams noise_space
#' @return A double matrix for 2D, an array for 3D and 4D, whose only
#'   attribute is `dim`.
#' @seealso [noise_space()] and [noise_sample()] to sample at any points;
#'   [grid_coordinates()] for the coordinates of the grid;
#'   [fractal_grid()] for several octaves summed.
#' @export
#' @examples
#' m <- noise_grid(c(200, 150), frequency = 8, type = "smooth", seed = 1)
#' image(m, col = grey.colors(256), useRaster = TRUE)
#' a <- noise_grid(c(32, 32, 4), frequency = 4)
#' dim(a)
noise_grid <- function(dim, frequency = 1, type = "fast", seed = NULL) {
  dim <- check_dim(dim, 2:4)
  frequency <- check_frequency(frequency)
  letter <- type_letter(type)
  check_seed(seed)
  axes <- axis_coordinates(dim, frequency)
  check_reach(axes_reach(axes), letter, length(dim), "`frequency`")
  space <- noise_space(letter, length(dim), seed)
  on.exit(close(space))
  grid_result(grid_values(space, axes), dim)
}

#' Coordinates of a noise grid
#'
#' Gives the coordinates that [noise_grid()] samples along each axis, so the
#' same field, or any block of it, can be made with [noise_sample()] from a
#' space opened with the same seed: for example one tile per process.
#' Along an axis of size `n`, index `k` (from 0) sits at
#' `((k - n %/% 2) * frequency) / n`.
#'
#' @param dim The sizes along x, y (and z, w): 1 to 4 whole non-negative
#'   numbers.
#' @inheritParams noise_grid
#' @return A list of double vectors named `x`, `y`, `z`, `w` (as many as
#'   `dim` has sizes), one coordinate per index.
#' @export
#' @examples
#' xy <- grid_coordinates(c(6, 4), frequency = 3)
#' xy
#' # Rows 3 to 4 of noise_grid(c(6, 4), 3, seed = 1), made on their own
#' space <- noise_space(seed = 1)
#' pts <- expand.grid(x = xy$x[3:4], y = xy$y)
#' block <- matrix(noise_sample(space, pts), nrow = 2)
#' close(space)
#' identical(block, noise_grid(c(6, 4), 3, seed = 1)[3:4, ])
grid_coordinates <- function(dim, frequency = 1) {
  axis_coordinates(check_dim(dim, 1:4), check_frequency(frequency))
}

axis_coordinates <- function(dim, frequency) {
  axes <- lapply(dim, function(n) ((seq_len(n) - 1L - n %/% 2L) * frequency) / n)
  names(axes) <- c("x", "y", "z", "w")[seq_along(dim)]
  axes
}
