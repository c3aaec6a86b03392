# Surface normals: exact, in rayshader's layout, and slope and aspect as
# terra computes them.

test_that("normals are unit vectors of the heightmap's exact slopes", {
  s <- surface_normals(c(30, 20), 0.05, "smooth", seed = 2, octaves = 3, zscale = 0.02)
  g <- gradient_grid(c(30, 20), 0.05, "smooth", seed = 2, octaves = 3)
  expect_identical(s$heightmap, g$value)
  expect_identical(dim(s$x), c(22L, 32L))
  expect_equal(s$x^2 + s$y^2 + s$z^2, matrix(1, 22, 32))
  # In the transposed layout, row j + 1, column i + 1 holds element [i, j].
  hx <- g$dx * 0.05 / 0.02
  hy <- g$dy * 0.05 / 0.02
  inner <- function(m) t(m[2:21, 2:31])
  expect_equal(inner(s$x), hy / sqrt(hx^2 + hy^2 + 1))
  expect_equal(inner(s$y), -hx / sqrt(hx^2 + hy^2 + 1))
  expect_identical(s$x[1, 1], s$x[2, 2])
  expect_identical(s$z[22, 5], s$z[21, 5])
})

test_that("slopes near the top of the range keep a finite aspect", {
  # Slopes of about 1e303 per cell: the arctangents' operands near overflow.
  s <- surface_normals(c(4, 4), 0.1, seed = 1, zscale = 1e-302)
  g <- gradient_grid(c(4, 4), 0.1, seed = 1)
  aspect <- atan2(-g$dx, -g$dy)
  expect_equal(s$aspect, ifelse(aspect < 0, aspect + 2 * pi, aspect))
  expect_identical(s$slope, matrix(pi / 2, 4, 4))
})

test_that("normals follow rayshader's convention for a heightmap", {
  # Heights sampled finely, and the normals rayshader's calculate_normal()
  # describes (x along the columns, y against the rows, z up), from
  # central differences.
  s <- surface_normals(c(60, 50), 0.01, seed = 3, zscale = 0.005)
  h <- s$heightmap / 0.005
  i <- 2:59
  j <- 2:49
  dcol <- (h[i, j + 1] - h[i, j - 1]) / 2
  drow <- (h[i + 1, j] - h[i - 1, j]) / 2
  norm <- sqrt(dcol^2 + drow^2 + 1)
  inner <- function(m) t(m[j + 1, i + 1])
  expect_lt(max(abs(inner(s$x) - dcol / norm)), 0.01)
  expect_lt(max(abs(inner(s$y) + drow / norm)), 0.01)
})

test_that("slope and aspect agree with terra's terrain()", {
  skip_if_not_installed("terra")
  s <- surface_normals(c(60, 40), 0.01, seed = 5, zscale = 2)
  # Cells of size zscale, heights the heightmap's: terrain() then sees the
  # slopes surface_normals() describes.
  r <- noise_spatraster(s$heightmap, c(0, 120, 0, 80), crs = "local")
  t <- terra::terrain(r, v = c("slope", "aspect"), unit = "radians", neighbors = 4)
  to_grid <- function(layer) matrix(terra::values(t[[layer]]), 60, 40)[, 40:1]
  i <- 2:59
  j <- 2:39
  expect_lt(max(abs(to_grid("slope")[i, j] - s$slope[i, j])), 1e-3)
  turn <- abs(to_grid("aspect")[i, j] - s$aspect[i, j])
  expect_lt(max(pmin(turn, 2 * pi - turn)), 0.05)
  flat <- surface_normals(c(1, 1), seed = 1, zscale = 1e300)
  expect_identical(c(flat$slope, flat$aspect), c(0, pi / 2))
})

test_that("normal arguments are checked", {
  expect_error(surface_normals(c(0, 4)), "at least 1")
  expect_error(surface_normals(c(4, 4, 4)), "`dim`")
  expect_error(surface_normals(c(4, 4), zscale = 0), "`zscale`")
})
