# Domain warping: points displaced by shifted copies of the field.

test_that("warping samples the noise at the displaced points", {
  space <- noise_space("smooth", 3, seed = 5)
  p <- data.frame(x = c(0.1, 3.7, -2), y = c(1, 0.5, 9), z = c(-4, 2.5, 0))
  scaled <- lapply(p, function(v) v * 1.5)
  displaced <- lapply(1:3, function(k) {
    shifted <- as.data.frame(Map(`+`, scaled, nimbrel2:::field_offsets[k, 1:3]))
    p[[k]] + 0.8 * noise_sample(space, shifted)
  })
  expect_identical(warp_sample(space, p, amount = 0.8, warp_frequency = 1.5, octaves = 3),
    fractal_sample(space, setNames(as.data.frame(displaced), names(p)), octaves = 3))
  expect_identical(warp_sample(space, p, amount = 0), noise_sample(space, p))
  expect_identical(warp_sample(space, 1, NA, 2), NA_real_)
  close(space)
})

test_that("a warped grid is the warped noise at the grid's points", {
  for (size in list(c(8, 6), c(5, 4, 3), c(4, 3, 3, 2))) {
    w <- warp_grid(size, 0.25, "fast", seed = 7, amount = 1.2, warp_frequency = 0.5,
      octaves = 2, fractal = "ridged", origin = 3)
    space <- noise_space("fast", length(size), seed = 7)
    at <- expand.grid(grid_coordinates(size, 0.25, origin = 3))
    expect_identical(w, array(warp_sample(space, at, amount = 1.2, warp_frequency = 0.5,
      octaves = 2, fractal = "ridged"), size))
    close(space)
  }
  before <- open_space_count()
  warp_grid(c(4, 4), seed = 1)
  expect_identical(open_space_count(), before)
})

test_that("warp arguments are checked", {
  space <- noise_space(seed = 1)
  expect_error(warp_sample(space, 1, 2, amount = NA), "`amount`")
  expect_error(warp_sample(space, 1, 2, warp_frequency = 0), "`warp_frequency`")
  expect_error(warp_grid(c(4, 4), amount = Inf), "`amount`")
  expect_error(warp_grid(c(4, 4), frequency = 1e8, amount = 2e9), "beyond")
  close(space)
})
