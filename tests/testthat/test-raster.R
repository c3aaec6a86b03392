test_that("noise_raster lays the matrix out like image() and scales it to the palette", {
  palette <- c("#000000", "#555555", "#AAAAAA", "#FFFFFF")
  m <- matrix(c(0, 1, 2, 3, NA, 5), 2, 3)
  r <- noise_raster(m, palette)
  expect_s3_class(r, "raster")
  # Top row: y = 3; x runs to the right. NA is transparent.
  expect_identical(as.matrix(r), matrix(palette[c(NA, 4, 2, 3, 1, 1)], 3, 2, byrow = TRUE))
  # Values outside `range` take the end colours.
  expect_identical(as.matrix(noise_raster(m, palette, range = c(1, 3)))[3, ], palette[c(1, 1)])
  expect_identical(as.matrix(noise_raster(m, palette, range = c(1, 3)))[1, 2], palette[4])
  # A constant matrix takes the middle colour.
  expect_identical(unique(as.vector(noise_raster(matrix(7, 2, 2), palette))), palette[3])
})

test_that("noise_raster scales values at the ends of the double range", {
  grey <- c("#000000", "#808080", "#FFFFFF")
  m <- matrix(c(-1e308, 1e308, 0, 1), 2, 2)
  expect_identical(as.vector(t(as.matrix(noise_raster(m, grey)))), grey[c(2, 2, 1, 3)])
  big <- .Machine$double.xmax
  r <- noise_raster(matrix(c(-big, -big / 2, 0, big)), grey, range = c(-big, big))
  expect_identical(as.vector(r), grey[c(1, 1, 2, 3)])
})
