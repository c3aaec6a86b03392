test_that("noise_grid returns the routines' values as a plain matrix or array", {
  for (type in c("fast", "smooth")) {
    for (dim in list(c(6, 4), c(3, 4, 2), c(2, 2, 3, 2))) {
      letter <- if (type == "fast") "" else "S"
      set.seed(17)
      ref <- do.call(call_routine, c(list(sprintf("noise%dd%s_", length(dim), letter)), as.list(dim), 2.5))
      g <- noise_grid(dim, 2.5, type, seed = 17)
      expect_identical(attributes(g), list(dim = as.integer(dim)))
      expect_false(is.object(g))
      expect_identical(g, array(c(ref), dim))
    }
  }
})

test_that("noise_grid equals noise_sample at the grid coordinates", {
  g <- noise_grid(c(5, 4), frequency = 3, type = "smooth", seed = 8)
  s <- noise_space("smooth", seed = 8)
  xy <- expand.grid(x = ((0:4) - 2) * 3 / 5, y = ((0:3) - 2) * 3 / 4)
  expect_identical(as.vector(g), noise_sample(s, xy$x, xy$y))
  close(s)
})

test_that("noise_grid validates its arguments", {
  expect_error(noise_grid(5), "`dim` must be 2, 3 or 4")
  expect_error(noise_grid(c(5, -1)), "`dim` must be 2, 3 or 4 whole non-negative")
  expect_error(noise_grid(c(5, 1.5)), "`dim` must be")
  expect_error(noise_grid(c(5, NA)), "`dim` must be")
  expect_error(noise_grid(c(65536, 65536)), "more than 2147483647 elements")
  expect_error(noise_grid(c(5, 5), frequency = Inf), "`frequency` must be a single finite number")
  expect_error(noise_grid(c(5, 5), frequency = NA), "`frequency` must be")
  expect_error(noise_grid(c(5, 5), type = "s"), "`type` must be")
  expect_identical(dim(noise_grid(c(0, 3))), c(0L, 3L))
})
