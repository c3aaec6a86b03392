#' Write frames as an animated GIF
#'
#' Writes the frames of a 3D array, such as the looping frames of
#' [noise_loop()], as an animated GIF with the gifski package, in one call.
#' Each frame is drawn as [noise_raster()] draws a matrix: element `[i, j]`
#' is the pixel in the `i`-th column from the left and the `j`-th row from
#' the bottom.
#'
#' All frames share one colour scale, by default the range of all their
#' values, so that the animation does not flicker. A GIF keeps each frame's
#' time in hundredths of a second, so `fps` values that do not divide 100
#' are rounded, and many viewers show frames shorter than 0.02 seconds
#' more slowly; 10 to 50 frames a second play alike everywhere. The GIF
#' loops forever, so frames from [noise_loop()] play without a jump.
#'
#' @param frames A numeric 3D array whose third axis runs over the frames,
#'   with at least one element along each axis.
#' @param file The path of the GIF to write.
#' @param fps The frame rate, frames per second: a positive number, at
#'   most 100.
#' @param scale The number of pixels along each side of an element, a
#'   whole number, 1 or more, to enlarge small frames.
#' @inheritParams noise_raster
#' @param range `NULL` to stretch the palette over the finite values of all
#'   the frames, or two finite numbers, the lowest first.
#' @return `file`, invisibly.
#' @seealso [noise_loop()] for frames that loop.
#' @export
#' @examples
#' if (requireNamespace("gifski", quietly = TRUE)) {
#'   frames <- noise_loop(c(64, 64), frames = 24, radius = 0.6, frequency = 0.06, seed = 1)
#'   path <- noise_gif(frames, tempfile(fileext = ".gif"), fps = 12, scale = 2)
#'   file.size(path)
#' }
noise_gif <- function(frames, file, fps = 10, scale = 1, palette = grDevices::grey(0:255 / 255),
                      range = NULL) {
  rlang::check_required(frames)
  rlang::check_required(file)
  call <- environment()
  if (!requireNamespace("gifski", quietly = TRUE)) {
    abort('{.fn noise_gif} needs the gifski package: install.packages("gifski").', call)
  }
  if (!(is.array(frames) && is.numeric(frames) && length(dim(frames)) == 3L &&
    all(dim(frames) > 0))) {
    abort(paste("{.arg frames} must be a numeric 3D array with at least one element",
      "along each axis."), call)
  }
  check_gif_file(file, call)
  fps <- check_positive(fps, "fps", call)
  if (fps > 100) abort("{.arg fps} must be at most 100, the most a GIF can hold.", call)
  scale <- check_count(scale, "scale", call)
  check_palette(palette, call)
  range <- check_range(range, frames, call)
  size <- dim(frames)[1:2] * scale
  folder <- tempfile("frames")
  dir.create(folder)
  on.exit(unlink(folder, recursive = TRUE))
  pngs <- file.path(folder, sprintf("frame%06d.png", seq_len(dim(frames)[3])))
  for (k in seq_along(pngs)) {
    write_png(pngs[k], noise_raster(matrix(frames[, , k], dim(frames)[1]), palette, range), size)
  }
  gifski::gifski(pngs, file, width = size[1], height = size[2], delay = 1 / fps,
    loop = TRUE, progress = FALSE)
  invisible(file)
}

# A file the GIF can be written to: gifski's own errors name neither the
# call nor the path.
check_gif_file <- function(file, call) {
  if (!(is.character(file) && length(file) == 1L && !is.na(file) && nzchar(file))) {
    abort("{.arg file} must be one path.", call)
  }
  check_writable_path(file, "file", call)
}

# Draws a raster over the whole of a PNG of `size` pixels, one block of
# pixels per element.
write_png <- function(path, raster, size) {
  grDevices::png(path, width = size[1], height = size[2])
  device <- grDevices::dev.cur()
  on.exit(grDevices::dev.off(device))
  graphics::par(mar = c(0, 0, 0, 0))
  graphics::plot.new()
  graphics::plot.window(c(0, 1), c(0, 1), xaxs = "i", yaxs = "i")
  graphics::rasterImage(raster, 0, 0, 1, 1, interpolate = FALSE)
}
