#' Noise as a terra raster
#'
#' Puts a grid of noise over a map: a `SpatRaster` of the terra package
#' covering `extent`, whose cells are centred on the grid's points. A
#' matrix gives one layer; a 3D array gives one layer per element of its
#' third axis, such as the z slices of [noise_grid()] or the frames of
#' [noise_loop()].
#'
#' Element `[i, j]` of the grid becomes the cell in the `i`-th column from
#' the left and the `j`-th row from the bottom, so x runs east and y north,
#' as [noise_raster()] and [`image()`][graphics::image()] show a matrix. A grid of `nx` by `ny`
#' elements over the extent `c(xmin, xmax, ymin, ymax)` has cells of
#' `(xmax - xmin) / nx` by `(ymax - ymin) / ny`; the grid's first point is
#' at the centre of the cell in the south-west corner.
#'
#' The raster holds the grid's values exactly, as doubles. Writing it with
#' [terra::writeRaster()] keeps them exactly with `datatype = "FLT8S"`;
#' `"FLT4S"`, the default for many formats, rounds each value to single
#' precision (about 7 significant digits), so values read back are no
#' longer those of the noise to the last bit.
#'
#' @param grid A numeric matrix or 3D array, such as one from
#'   [noise_grid()], [fractal_grid()], [noise_tileable()] or
#'   [noise_loop()], with at least one element along each axis.
#' @param extent The area the raster covers: four numbers `c(xmin, xmax,
#'   ymin, ymax)`, each minimum below its maximum, or a `SpatExtent` from
#'   [terra::ext()].
#' @param crs The coordinate reference system of `extent`, as
#'   [terra::crs()] takes it, such as `"EPSG:32633"`; `""` for none.
#' @return A `SpatRaster` with `ncol(grid)` rows, `nrow(grid)` columns and
#'   one layer per matrix.
#' @seealso [noise_frame()] for a grid as a data frame.
#' @export
#' @examples
#' if (requireNamespace("terra", quietly = TRUE)) {
#'   m <- fractal_grid(c(200, 100), 0.02, seed = 1, octaves = 6)
#'   r <- noise_spatraster(m, extent = c(500000, 520000, 4000000, 4010000),
#'     crs = "EPSG:32633")
#'   r
#'   terra::plot(r)
#'   # Writing with FLT8S keeps every value exactly
#'   path <- tempfile(fileext = ".tif")
#'   terra::writeRaster(r, path, datatype = "FLT8S")
#'   identical(terra::values(terra::rast(path)), terra::values(r))
#' }
noise_spatraster <- function(grid, extent, crs = "") {
  rlang::check_required(grid)
  rlang::check_required(extent)
  call <- environment()
  need_terra(call)
  if (!(is.array(grid) && is.numeric(grid) && length(dim(grid)) %in% 2:3 && all(dim(grid) > 0))) {
    abort(paste("{.arg grid} must be a numeric matrix or 3D array with at least one element",
      "along each axis."), call)
  }
  if (is.numeric(extent)) {
    if (!(length(extent) == 4L && all(is.finite(extent)) && extent[1] < extent[2] &&
      extent[3] < extent[4])) {
      abort(paste("{.arg extent} must be four finite numbers c(xmin, xmax, ymin, ymax),",
        "each minimum below its maximum."), call)
    }
  } else if (!inherits(extent, "SpatExtent")) {
    abort("{.arg extent} must be four numbers c(xmin, xmax, ymin, ymax) or a SpatExtent.", call)
  }
  check_crs(crs, call)
  size <- dim(grid)
  layers <- if (length(size) == 3L) size[3] else 1L
  out <- terra::rast(nrows = size[2], ncols = size[1], nlyrs = layers, extent = terra::ext(extent),
    crs = crs)
  # terra orders cells by rows from the top, west to east along each row:
  # row r from the top is the grid's column size[2] + 1 - r. The rows go
  # to terra a block at a time, so that only terra's copy of the values is
  # made whole; if it does not fit in memory, terra writes a temporary
  # file, of doubles.
  write_blocks(out, rast_target("", FALSE, call), list(datatype = "FLT8S"),
    block_rows(size[1] * layers), function(first, n) {
      columns <- size[2] + 1L - (first - 1L + seq_len(n))
      as.double(if (layers == 1L) grid[, columns] else grid[, columns, , drop = FALSE])
    }, call, copies = 1)
}

# A coordinate reference system terra knows, or "" for none; terra's own
# error for one it does not know is "empty srs".
check_crs <- function(crs, call) {
  if (!(is.character(crs) && length(crs) == 1L && !is.na(crs))) {
    abort('{.arg crs} must be one string, such as "EPSG:32633", or "" for none.', call)
  }
  known <- !nzchar(crs) || tryCatch({
    suppressWarnings(terra::rast(nrows = 1, ncols = 1, crs = crs))
    TRUE
  }, error = function(e) FALSE)
  if (!known) {
    abort(c("{.arg crs} is not a coordinate reference system terra knows: {.val {crs}}.",
      i = 'Give one as {.fn terra::crs} takes it, such as "EPSG:32633", or "" for none.'), call)
  }
}
