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

test_that("noise_stretch maps values at the ends of the double range without overflow", {
  big <- .Machine$double.xmax
  cases <- list(
    list(x = c(-1e308, 0, 1e308), to = c(-1, 1), from = NULL, want = c(-1, 0, 1)),
    list(x = c(-big, big, NA), to = c(0, 1), from = NULL, want = c(0, 1, NA)),
    list(x = c(-1, 0, 1), to = c(-big, big), from = NULL, want = c(-big, 0, big)),
    list(x = c(-1e308, 1e308), to = c(1, -1), from = c(-1e308, 1e308), want = c(1, -1)),
    # Outside `from`, on the far side of a difference that overflows
    list(x = c(1e308, -Inf), to = c(-1, 1), from = c(-1e308, 0), want = c(3, -Inf)),
    # A scale that would overflow or vanish
    list(x = c(0, 5e-324, 1e-323), to = c(0, 1e308), from = NULL, want = c(0, 5e307, 1e308)),
    list(x = c(0, 1e300, 2e300), to = c(0, 1e-300), from = NULL, want = c(0, 5e-301, 1e-300)),
    list(x = c(5, 5), to = c(big, big), from = NULL, want = c(big, big)),
    list(x = c(0, 1e308), to = c(1, 1), from = c(0, 1e-300), want = c(1, 1)))
  for (case in cases) {
    expect_equal(noise_stretch(case$x, case$to, case$from), case$want,
      info = paste(format(case$x), collapse = " "))
  }
})
