test_that("noise_sample matches the routines on clean double input", {
  x <- c(0.25, -7.5, 100.125)
  y <- c(1, 2, 3) / 7
  coords <- list(x, y, y, x)
  for (d in 2:4) {
    s <- noise_space("smooth", d, seed = 3)
    expect_identical(do.call(noise_sample, c(list(s), coords[seq_len(d)])),
      sample_routine(s$state$handle, coords[seq_len(d)]))
    close(s)
  }
})

test_that("coordinates are coerced, recycled and taken from matrices and data frames", {
  s <- noise_space(seed = 10)
  ref <- noise_sample(s, c(1, 2, 3), c(0.5, 0.5, 0.5))
  expect_identical(noise_sample(s, 1:3, 0.5), ref)
  expect_identical(noise_sample(s, cbind(1:3, 0.5)), ref)
  expect_identical(noise_sample(s, data.frame(a = 1:3, b = 0.5)), ref)
  expect_identical(noise_sample(s, c(a = 1, b = 2, c = 3), 0.5), ref)
  expect_identical(noise_sample(s, double(0), 1), double(0))
  close(s)
  s4 <- noise_space(dimensions = 4, seed = 10)
  pts <- matrix(runif(12), ncol = 4)
  expect_identical(noise_sample(s4, pts), noise_sample(s4, pts[, 1], pts[, 2], pts[, 3], pts[, 4]))
  close(s4)
})

test_that("named columns are read by name, in any order", {
  s <- noise_space("smooth", 3, seed = 4)
  x <- c(0.1, 2.5, -3)
  y <- c(0.7, 0.2, 9)
  z <- c(5, -1, 0.25)
  ref <- noise_sample(s, x, y, z)
  expect_identical(noise_sample(s, data.frame(z = z, x = x, y = y)), ref)
  expect_identical(noise_sample(s, cbind(y = y, z = z, x = x)), ref)
  # Unnamed matrices and data frames with other names are read by position.
  expect_identical(noise_sample(s, unname(cbind(x, y, z))), ref)
  expect_identical(noise_sample(s, data.frame(u = x, v = y, t = z)), ref)
  close(s)
})

test_that("a space samples with exactly its own number of coordinates", {
  for (d in 2:4) {
    s <- noise_space(dimensions = d)
    for (given in setdiff(2:4, d)) {
      coords <- rep(list(0.5), given)
      expect_error(do.call(noise_sample, c(list(s), coords)),
        sprintf("`space` has %d dimensions, but %d coordinates", d, given), fixed = TRUE)
      expect_error(do.call(fractal_sample, c(list(s), coords)),
        sprintf("`space` has %d dimensions, but %d coordinates", d, given), fixed = TRUE)
    }
    close(s)
  }
})

test_that("points with a missing or infinite coordinate give NA", {
  s <- noise_space("smooth", 3, seed = 2)
  x <- c(0.5, NA, NaN, Inf, -Inf, 0.5)
  v <- noise_sample(s, x, 0.25, 0.75)
  expect_identical(is.na(v), c(FALSE, TRUE, TRUE, TRUE, TRUE, FALSE))
  expect_identical(v[c(1, 6)], noise_sample(s, c(0.5, 0.5), 0.25, 0.75))
  expect_identical(noise_sample(s, NA, 1, 1), NA_real_)
  close(s)
})

test_that("points beyond the range the noise evaluates warn, and only they", {
  limits <- list(fast = c(1.2e9, 1.2e9, 1.6e9), smooth = c(1.2e9, 1.2e9, 2.4e8))
  for (type in names(limits)) {
    for (d in 2:4) {
      s <- noise_space(type, d, seed = 1)
      limit <- limits[[type]][d - 1]
      # Just inside the limit, points in every direction are evaluated.
      corners <- as.list(expand.grid(rep(list(c(-1, 1) * (limit - 0.3)), d)))
      expect_no_warning(v <- do.call(noise_sample, c(list(s), unname(corners))))
      expect_true(all(v != 0))
      far <- c(list(c(0.5, 1e10, -1e12, 0.25)), rep(list(c(0.31, 0.17, 0.53, 0.71)), d - 1))
      expect_warning(v <- do.call(noise_sample, c(list(s), far)),
        sprintf("2 points beyond the range that %s %dD noise evaluates", type, d), fixed = TRUE)
      expect_identical(v[c(2, 3)], c(0, 0))
      expect_true(all(v[c(1, 4)] != 0))
      # An exact zero inside the range, at the lattice point 0, is not one.
      expect_no_warning(do.call(noise_sample, c(list(s), rep(list(0), d))))
      close(s)
    }
  }
  s <- noise_space(seed = 3)
  expect_warning(fractal_sample(s, c(0.3, 2e8), 0.1, octaves = 6),
    "1 point beyond the range", fixed = TRUE)
  close(s)
})

test_that("the reach warning names the call and what gave 0", {
  s <- noise_space("smooth", 3, seed = 1)
  on.exit(close(s))
  cases <- list(
    list(quote(fractal_sample(s, 1, 1, 1, octaves = 100)), "gave 0 in octaves 32 to 100.",
      "lacunarity"),
    list(quote(warp_sample(s, 1, 1, 1, warp_frequency = 1e300)),
      "gave 0 in the displacement along x, y and z, which left it where it was.", "warp_frequency"),
    list(quote(curl_sample(s, c(1, 1e10, 2e10), 1, 1)), "2 points beyond the range", "nearer to 0"),
    list(quote(gradient_sample(s, 1, 1e10, 1, octaves = 3)), "gave 0 in octaves 1 to 3.",
      "nearer to 0")
  )
  for (case in cases) {
    w <- expect_warning(eval(case[[1]]), class = "nimbrel2_reach_warning")
    expect_identical(conditionCall(w)[[1]], case[[1]][[1]])
    expect_match(conditionMessage(w), case[[2]], fixed = TRUE)
    expect_match(conditionMessage(w), case[[3]], fixed = TRUE)
  }
  # An octave in range is not counted, however far later ones go.
  expect_no_warning(fractal_sample(s, 1, 1, 1, octaves = 31))
})
