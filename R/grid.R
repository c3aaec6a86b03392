#' Noise on a regular grid
#'
#' Makes a whole matrix (2D) or array (3D, 4D) of noise in one call. Each
#' call opens a fresh noise space, which takes one draw from R's random
#' number generator, samples it on a grid centred on the origin and frees
#' it again, so no native memory outlives the call.
#'
#' Along an axis of size `n`, index `k` (from 0) sits at
#' `(k - n %/% 2) * frequency / n`: the grid spans a length of `frequency`
#' on every axis, whatever its size, and a larger size samples the same
#' region more finely. Element `[i, j]` of a 2D result holds the noise at
#' the `i`-th x and the `j`-th y coordinate.
#'
#' `noise_grid(dim, ...)` right after `set.seed(k)` equals [noise_sample()]
#' at the grid's coordinates of a space opened right after `set.seed(k)`.
#'
#' @param dim The sizes along x, y (and z, w): 2, 3 or 4 whole non-negative
#'   numbers.
#' @param frequency The side length of the sampled block in noise space.
#'   Larger values give more features per grid.
#' @inheritParams noise_space
#' @return A double matrix for 2D; an array with class `"array"` for 3D and
#'   4D.
#' @seealso [noise_space()] and [noise_sample()] to sample at any points.
#' @export
#' @examples
#' m <- noise_grid(c(200, 150), frequency = 8, type = "smooth", seed = 1)
#' image(m, col = grey.colors(256), useRaster = TRUE)
#' a <- noise_grid(c(32, 32, 4), frequency = 4)
#' dim(a)
noise_grid <- function(dim, frequency = 1, type = "fast", seed = NULL) {
  if (!(is_whole(dim) && length(dim) %in% 2:4 && all(dim >= 0))) {
    stop("`dim` must be 2, 3 or 4 whole non-negative numbers.", call. = FALSE)
  }
  if (any(dim > .Machine$integer.max) || prod(dim) > .Machine$integer.max) {
    stop("`dim` asks for more than 2147483647 elements.", call. = FALSE)
  }
  frequency <- check_frequency(frequency)
  letter <- type_letter(type)
  check_seed(seed)
  dim <- as.integer(dim)
  routine <- grid_routine(length(dim), letter)
  with_seed(seed, do.call(.Call, c(list(routine), as.list(dim), frequency)))
}

grid_routine <- function(n, letter) {
  switch(paste0(n, letter),
    "2F" = `_nimbrel2_noise2d_`,
    "2S" = `_nimbrel2_noise2dS_`,
    "3F" = `_nimbrel2_noise3d_`,
    "3S" = `_nimbrel2_noise3dS_`,
    "4F" = `_nimbrel2_noise4d_`,
    "4S" = `_nimbrel2_noise4dS_`
  )
}
