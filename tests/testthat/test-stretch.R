test_that("noise_stretch maps the range linearly and keeps the shape", {
  a <- array(c(-0.25, 0, 0.5, NA, 0.25, NaN), c(3, 2))
  expect_equal(noise_stretch(a), array(c(-1, -1 / 3, 1, NA, 1 / 3, NaN), c(3, 2)))
  expect_identical(noise_stretch(a, to = c(0, 3)), array(c(0, 1, 3, NA, 2, NaN), c(3, 2)))
  # A fixed `from` stretches pieces alike; values outside it map outside `to`.
  expect_identical(noise_stretch(c(-0.5, 0, 1), from = c(-0.5, 0.5)), c(-1, 0, 2))
  expect_identical(noise_stretch(c(2, 2, NA)), c(0, 0, NA))
  expect_identical(noise_stretch(c(NA, NaN)), c(NA_real_, NaN))
  tile <- noise_tileable(c(16, 16), seed = 1)
  expect_identical(range(noise_stretch(tile)), c(-1, 1))
})
