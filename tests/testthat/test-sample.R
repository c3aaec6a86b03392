test_that("noise_sample matches the routines on clean double input", {
  s <- noise_space("smooth", 4, seed = 3)
  x <- c(0.25, -7.5, 100.125)
  y <- c(1, 2, 3) / 7
  expect_identical(noise_sample(s, x, y), call_routine("simplex_sample_space_2d", s$handle, x, y))
  expect_identical(noise_sample(s, x, y, y), call_routine("simplex_sample_space_3d", s$handle, x, y, y))
  expect_identical(noise_sample(s, x, y, y, x), call_routine("simplex_sample_space_4d", s$handle, x, y, y, x))
  close(s)
})

test_that("coordinates are coerced, recycled and taken from matrices and data frames", {
  s <- noise_space(seed = 10)
  ref <- noise_sample(s, c(1, 2, 3), c(0.5, 0.5, 0.5))
  expect_identical(noise_sample(s, 1:3, 0.5), ref)
  expect_identical(noise_sample(s, cbind(1:3, 0.5)), ref)
  expect_identical(noise_sample(s, data.frame(a = 1:3, b = 0.5)), ref)
  expect_identical(noise_sample(s, c(a = 1, b = 2, c = 3), 0.5), ref)
  expect_identical(noise_sample(s, double(0), 1), double(0))
  pts <- matrix(runif(12), ncol = 4)
  expect_identical(noise_sample(s, pts), noise_sample(s, pts[, 1], pts[, 2], pts[, 3], pts[, 4]))
  close(s)
})

test_that("points with a missing or infinite coordinate give NA", {
  s <- noise_space("smooth", seed = 2)
  x <- c(0.5, NA, NaN, Inf, -Inf, 0.5)
  v <- noise_sample(s, x, 0.25, 0.75)
  expect_identical(is.na(v), c(FALSE, TRUE, TRUE, TRUE, TRUE, FALSE))
  expect_identical(v[c(1, 6)], noise_sample(s, c(0.5, 0.5), 0.25, 0.75))
  expect_identical(noise_sample(s, NA, 1), NA_real_)
  # Finite points beyond the lattice's integer range give what the routine gives.
  expect_identical(noise_sample(s, 1e300, 1), 0)
  close(s)
})

test_that("noise_sample validates its coordinates", {
  s <- noise_space()
  expect_error(noise_sample(s, 1), "`x` and `y` are both needed")
  expect_error(noise_sample(s, NULL, 1), "`x` and `y` are both needed")
  expect_error(noise_sample(s, 1:3, 1:2), "`x`, `y` must have the same length")
  expect_error(noise_sample(s, "a", 1), "`x` must be a numeric vector")
  expect_error(noise_sample(s, 1, 1, w = 1), "`w` needs `z`")
  expect_error(noise_sample(s, matrix(1, 2, 5)), "2, 3 or 4 columns")
  expect_error(noise_sample(s, matrix(1, 2, 2), 1), "either as a matrix")
  close(s)
})
