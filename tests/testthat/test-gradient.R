# Exact gradients: the value is the noise's, the derivatives agree with
# differences, and neither depends on the kernel or the thread count.

spaces <- expand.grid(type = c("fast", "smooth"), dims = 2:4, stringsAsFactors = FALSE)
forms <- list(
  list(octaves = 1, fractal = "fbm"),
  list(octaves = 3, fractal = "fbm", lacunarity = 1.9, gain = 0.6),
  list(octaves = 4, fractal = "ridged"),
  list(octaves = 2, fractal = "billow", lacunarity = 2.3)
)

# Central differences of fractal_sample() (noise_sample() for one octave
# of fbm) along each coordinate, step h.
differences <- function(space, pts, form, h = 1e-6) {
  f <- function(p) do.call(fractal_sample, c(list(space), p, form))
  vapply(seq_along(pts), function(d) {
    up <- pts
    down <- pts
    up[[d]] <- pts[[d]] + h
    down[[d]] <- pts[[d]] - h
    (f(up) - f(down)) / (2 * h)
  }, double(length(pts[[1]])))
}

test_that("the value is the noise's and the derivatives agree with differences", {
  set.seed(3)
  for (k in seq_len(nrow(spaces))) {
    space <- noise_space(spaces$type[k], spaces$dims[k], seed = 8)
    pts <- random_points(200, spaces$dims[k])
    for (form in forms) {
      what <- paste(spaces$type[k], spaces$dims[k], form$fractal, form$octaves)
      g <- do.call(gradient_sample, c(list(space), pts, form))
      expect_identical(colnames(g), c("value", paste0("d", names(pts))))
      value <- if (form$octaves == 1) do.call(noise_sample, c(list(space), pts)) else
        do.call(fractal_sample, c(list(space), pts, form))
      expect_identical(g[, "value"], value, info = what)
      # Differences of step 1e-6 are good to about 1e-9 relative to the
      # values, and the derivatives are of order 1 to 10.
      expect_lt(max(abs(g[, -1] - differences(space, pts, form))), 1e-5, label = what)
    }
    close(space)
  }
})

test_that("gradients do not depend on kernel or thread count", {
  set.seed(4)
  for (k in seq_len(nrow(spaces))) {
    space <- noise_space(spaces$type[k], spaces$dims[k], seed = 1)
    pts <- mixed_points(20000, spaces$dims[k])
    expected <- with_engine("scalar", 1,
      suppressWarnings(do.call(gradient_sample, c(list(space), pts, octaves = 2))))
    for (e in seq_len(nrow(engines))) {
      got <- with_engine(engines$kernel[e], engines$threads[e],
        suppressWarnings(do.call(gradient_sample, c(list(space), pts, octaves = 2))))
      expect_identical(got, expected, info = paste(spaces$type[k], spaces$dims[k],
        engines$kernel[e], engines$threads[e]))
    }
    close(space)
  }
  grid <- function() gradient_grid(c(200, 150), type = "smooth", seed = 3, octaves = 3)
  expect_identical(with_engine("avx512", 8, grid()), with_engine("scalar", 1, grid()))
})

test_that("points that cannot be evaluated give NA or 0 in every column", {
  space <- noise_space("fast", 3, seed = 2)
  g <- gradient_sample(space, c(0.5, NA, Inf, NaN), c(1, 1, 1, 1), c(2, 2, 2, -Inf))
  expect_true(all(!is.na(g[1, ])))
  expect_true(all(is.na(g[2:4, ])))
  expect_warning(far <- gradient_sample(space, 1e10, 1, 2), class = "nimbrel2_reach_warning")
  expect_identical(unname(far[1, ]), c(0, 0, 0, 0))
  expect_identical(dim(gradient_sample(space, double(0), double(0), double(0))), c(0L, 4L))
  close(space)
})

test_that("a gradient grid is the gradient at the grid's points, and blocks join", {
  for (dims in 2:4) {
    size <- c(9, 7, 5, 4)[seq_len(dims)]
    g <- gradient_grid(size, 0.2, "smooth", seed = 6, octaves = 3, fractal = "ridged",
      origin = 1.5)
    expect_identical(names(g), c("value", c("dx", "dy", "dz", "dw")[seq_len(dims)]))
    expect_identical(g$value, fractal_grid(size, 0.2, "smooth", seed = 6, octaves = 3,
      fractal = "ridged", origin = 1.5))
    space <- noise_space("smooth", dims, seed = 6)
    at <- expand.grid(grid_coordinates(size, 0.2, origin = 1.5))
    expected <- gradient_sample(space, at, octaves = 3, fractal = "ridged")
    for (j in seq_along(g)) expect_identical(as.vector(g[[j]]), expected[, j], info = dims)
    expect_identical(dim(g$dx), as.integer(size))
    close(space)
  }
  whole <- gradient_grid(c(20, 10), 0.1, seed = 2)
  right <- gradient_grid(c(8, 10), 0.1, seed = 2, origin = c(6 * 0.1, 0))
  expect_identical(right$dy, whole$dy[13:20, ])
})

test_that("gradient arguments are checked", {
  space <- noise_space(seed = 1)
  expect_error(gradient_sample(space, 1, 2, octaves = 0), "`octaves`")
  expect_error(gradient_sample(space, 1, 2, fractal = "wavy"), "`fractal`")
  expect_error(gradient_sample(space, 1, 2, 3), "2 dimensions")
  expect_error(gradient_grid(c(4, 4), frequency = -1), "`frequency`")
  expect_error(gradient_grid(c(4, 4), frequency = 1e9, octaves = 8), "beyond")
  close(space)
  expect_error(gradient_sample(space, 1, 2), "closed")
})
