# The screen size, the number of frames, each frame's delay (hundredths of
# a second) and whether the GIF loops, read block by block from its bytes.
read_gif <- function(path) {
  b <- as.integer(readBin(path, "raw", file.size(path)))
  word <- function(at) b[at] + 256L * b[at + 1L]
  stopifnot(identical(rawToChar(as.raw(b[1:6])), "GIF89a"))
  at <- 14L
  if (bitwAnd(b[11], 0x80L)) at <- at + 3L * 2L^(bitwAnd(b[11], 7L) + 1L)
  skip_blocks <- function(at) {
    while (b[at] != 0L) at <- at + b[at] + 1L
    at + 1L
  }
  delays <- integer(0)
  loops <- FALSE
  frames <- 0L
  repeat {
    if (b[at] == 0x3BL) break
    if (b[at] == 0x21L) {
      if (b[at + 1L] == 0xF9L) delays <- c(delays, word(at + 4L))
      if (b[at + 1L] == 0xFFL && rawToChar(as.raw(b[at + 3L + 0:7])) == "NETSCAPE") loops <- TRUE
      at <- skip_blocks(at + 2L)
    } else if (b[at] == 0x2CL) {
      frames <- frames + 1L
      flags <- b[at + 9L]
      at <- at + 10L
      if (bitwAnd(flags, 0x80L)) at <- at + 3L * 2L^(bitwAnd(flags, 7L) + 1L)
      at <- skip_blocks(at + 1L)
    } else {
      stop("not a GIF block")
    }
  }
  list(size = c(word(7L), word(9L)), frames = frames, delays = delays, loops = loops)
}

test_that("noise_gif writes one GIF frame per frame, of the size and rate asked for", {
  skip_if_not_installed("gifski")
  skip_if_not(capabilities("png"), "no PNG device")
  path <- tempfile(fileext = ".gif")
  on.exit(unlink(path))
  cases <- list(
    # frame size, frames, fps, scale
    list(c(24, 16), 12, 10, 1),
    list(c(10, 12), 5, 25, 3),
    list(c(8, 8), 1, 50, 2)
  )
  for (case in cases) {
    frames <- noise_loop(case[[1]], case[[2]], radius = 0.8, frequency = 0.15, seed = 3)
    expect_identical(noise_gif(frames, path, fps = case[[3]], scale = case[[4]]), path)
    gif <- read_gif(path)
    info <- deparse(case)
    expect_equal(gif$size, case[[1]] * case[[4]], info = info)
    expect_identical(gif$frames, as.integer(case[[2]]), info = info)
    expect_equal(gif$delays, rep(100 / case[[3]], case[[2]]), info = info)
    expect_true(gif$loops, info = info)
  }
})

test_that("noise_gif names the argument it refuses", {
  skip_if_not_installed("gifski")
  frames <- noise_loop(c(4, 4), 3, seed = 1)
  cases <- list(
    list("frames", list(matrix(0, 4, 4), array("a", c(2, 2, 2)), array(0, c(2, 0, 2)), NULL)),
    list("file", list(NA_character_, c("a.gif", "b.gif"), 1, "")),
    list("fps", list(0, -1, NA, "10", 101)),
    list("scale", list(0, 1.5, NA)),
    list("range", list(c(1, 0), "a"))
  )
  for (case in cases) {
    for (value in case[[2]]) {
      args <- list(frames = frames, file = tempfile(fileext = ".gif"))
      args[case[[1]]] <- list(value)
      expect_error(do.call(noise_gif, args), paste0("`", case[[1]], "`"), fixed = TRUE,
        info = paste(case[[1]], "=", deparse(value)))
    }
  }
})

test_that("noise_gif refuses frames too large to draw before drawing, and warns of large GIFs", {
  skip_if_not_installed("gifski")
  drawn <- 0
  local_mocked_bindings(write_png = function(...) drawn <<- drawn + 1)
  local_mocked_bindings(gifski = function(...) NULL, .package = "gifski")
  cases <- list(
    list(dims = c(2, 2, 2), scale = 30000,
      largest = "The largest `scale` for frames of 2 x 2 elements is 16383."),
    list(dims = c(2, 2, 2), scale = 16384, largest = "is 16383"),
    list(dims = c(5, 300, 1), scale = 110, largest = "frames of 5 x 300 elements is 109."),
    list(dims = c(40000, 1, 1), scale = 1, largest = "too large at any `scale`"))
  for (case in cases) {
    err <- expect_error(noise_gif(array(0, case$dims), "x.gif", scale = case$scale),
      "`scale` = .* pixels, more than the 32767 a side")
    expect_match(conditionMessage(err), case$largest, fixed = TRUE)
  }
  expect_identical(drawn, 0)
  path <- tempfile(fileext = ".gif")
  expect_message(noise_gif(array(0, c(2, 2, 2)), path, scale = 16383),
    "2 frames of 32766 x 32766 pixels", class = "nimbrel_large_gif")
  expect_identical(drawn, 2)
  expect_no_message(noise_gif(array(0, c(50, 50, 10)), path, scale = 20))
})
