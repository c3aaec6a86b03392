# Domain warping: points displaced by shifted copies of the field.

# The shifts of the copies that displace each axis (row k for axis k), as
# the package defines them.
offsets <- rbind(
  c(37.1, -91.3, 63.7, -17.9),
  c(-83.9, 29.3, -41.1, 97.7),
  c(59.3, 71.9, -23.3, -61.1),
  c(-13.7, -47.9, 89.1, 31.3)
)

test_that("warping samples the noise at the displaced points, to these bits", {
  space <- noise_space("smooth", 3, seed = 5)
  p <- data.frame(x = c(0.1, 3.7, -2), y = c(1, 0.5, 9), z = c(-4, 2.5, 0))
  warped <- warp_sample(space, p, amount = 0.8, warp_frequency = 1.5, octaves = 3)
  expect_identical(warped, c(0x1.12323b71137eap-2, -0x1.d931a450fdf7fp-2, -0x1.f2cb7cc447f6ep-9))
  displaced <- lapply(1:3, function(k) {
    moved <- as.data.frame(Map(function(v, o) v * 1.5 + o, p, offsets[k, 1:3]))
    p[[k]] + 0.8 * noise_sample(space, moved)
  })
  expect_identical(warped, fractal_sample(space, setNames(as.data.frame(displaced), names(p)),
    octaves = 3))
  expect_identical(warp_sample(space, p, amount = 0), noise_sample(space, p))
  expect_identical(warp_sample(space, 1, NA, 2), NA_real_)
  close(space)
  space <- noise_space("fast", 2, seed = 11)
  expect_identical(warp_sample(space, c(0.25, -3.5), c(1.75, 40), amount = 1.3),
    c(-0x1.9ff6401340c5cp-1, 0x1.0972dba5b0e95p-4))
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
