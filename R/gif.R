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
#' The time and memory a GIF takes grow with its pixels: some seconds and a
#' few hundred megabytes for 24 frames of 1000 x 1000 pixels, half a minute
#' and gigabytes for two frames of 8000 x 8000. Before writing more than 25
#' million pixels in all, `noise_gif()` says so in a message.
#'
#' @param frames A numeric 3D array whose third axis runs over the frames,
#'   with at least one element along each axis.
#' @param file The path of the GIF to write.
#' @param fps The frame rate, frames per second: a positive number, at
#'   most 100.
#' @param scale The number of pixels along each side of an element, a
#'   whole number, 1 or more, to enlarge small frames. A frame can be at
#'   most 32767 pixels along each side, the most the PNG device draws.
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
  size <- check_gif_size(dim(frames), scale, call)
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

# The most pixels along a side of the PNG device (cairo's limit), and the
# pixels in all past which a GIF takes long enough to be worth a word.
gif_most_side <- 32767
gif_large_pixels <- 25e6

# The frames' size in pixels at `scale`, refused when the device cannot
# draw it; a message when the GIF will be large.
check_gif_size <- function(dims, scale, call) {
  size <- as.double(dims[1:2]) * scale
  elements <- paste(dims[1:2], collapse = " x ")
  if (any(size > gif_most_side)) {
    most <- floor(gif_most_side / max(dims[1:2]))
    pixels <- paste(format(size, scientific = FALSE, trim = TRUE), collapse = " x ")
    abort(c(paste("{.arg scale} = {scale} makes frames of {pixels} pixels,",
      "more than the {gif_most_side} a side that {.fn noise_gif} can draw."),
      i = if (most >= 1) {
        "The largest {.arg scale} for frames of {elements} elements is {most}."
      } else {
        "Frames of {elements} elements are too large at any {.arg scale}: cut them smaller."
      }), call)
  }
  pixels <- prod(size) * dims[3]
  if (pixels > gif_large_pixels) {
    cli::cli_inform(c(paste("{.fn noise_gif} is writing a large GIF: {dims[3]} frame{?s}",
      "of {size[1]} x {size[2]} pixels, {format(pixels / 1e6, digits = 3)} million in all."),
      i = "It takes time and memory in proportion; a smaller {.arg scale} is quicker."),
      class = "nimbrel_large_gif")
  }
  size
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
