grid_coords <- function(n, freq) ((seq_len(n) - 1 - n %/% 2) * freq) / n

test_that("a grid equals sampling a space seeded the same way", {
  cases <- list(
    list("noise2d_", "F", c(4L, 3L)), list("noise2dS_", "S", c(5L, 2L)),
    list("noise3d_", "F", c(2L, 3L, 4L)), list("noise3dS_", "S", c(3L, 1L, 2L)),
    list("noise4d_", "F", c(2L, 3L, 2L, 2L)), list("noise4dS_", "S", c(1L, 2L, 3L, 2L))
  )
  for (case in cases) {
    sizes <- case[[3]]
    set.seed(21)
    g <- do.call(call_routine, c(list(case[[1]]), as.list(sizes), 1.5))
    set.seed(21)
    h <- call_routine("simplex_space_", case[[2]], length(sizes))
    pts <- as.list(do.call(expand.grid, lapply(sizes, grid_coords, freq = 1.5)))
    v <- sample_routine(h, unname(pts))
    call_routine("simplex_sample_close", h)
    expect_identical(as.vector(g), v)
    expect_identical(dim(g), sizes)
  }
})

test_that("grid coordinates multiply before they divide", {
  expect_identical(grid_coords(3, 1), c(-1 / 3, 0, 1 / 3))
  set.seed(1)
  g <- call_routine("noise2d_", 1L, 3L, 0.7)
  set.seed(1)
  h <- call_routine("simplex_space_", "F", 2L)
  y <- c((-1 * 0.7) / 3, 0, (1 * 0.7) / 3)
  expect_identical(as.vector(g), call_routine("simplex_sample_space_2d", h, c(0, 0, 0), y))
  call_routine("simplex_sample_close", h)
})

test_that("results carry dim, and class array in 3D and 4D", {
  m <- call_routine("noise2d_", 4L, 3L, 1)
  expect_identical(attributes(m), list(dim = c(4L, 3L)))
  a <- call_routine("noise3dS_", 2L, 3L, 4L, 1)
  expect_identical(attributes(a), list(dim = c(2L, 3L, 4L), class = "array"))
  expect_identical(oldClass(a), "array")
  b <- call_routine("noise4d_", 2, 0, 2, 2, 1)
  expect_identical(attributes(b), list(dim = c(2L, 0L, 2L, 2L), class = "array"))
  expect_identical(dim(call_routine("noise2d_", 0L, 5L, 1)), c(0L, 5L))
})

test_that("each grid takes exactly one draw, even when it fails later", {
  expect_equal(draws_taken(call_routine("noise3d_", 2L, 2L, 2L, 1)), 1)
  expect_equal(draws_taken(call_routine("noise2d_", 0L, 5L, 1)), 1)
  expect_equal(draws_taken(expect_error(call_routine("noise2d_", -2L, 3L, 1))), 1)
  expect_equal(draws_taken(expect_error(call_routine("noise4dS_", 1L, NA, 1L, 1L, 1))), 1)
  # A size that does not convert fails before the draw.
  expect_equal(draws_taken(expect_error(call_routine("noise2d_", 2.5, 3L, 1),
    "Expected single integer value", fixed = TRUE)), 0)
  expect_equal(draws_taken(expect_error(call_routine("noise2d_", 2L, 3L, "1"),
    "Expected single double value", fixed = TRUE)), 0)
})

test_that("grids of more than 2147483647 elements are refused before allocating", {
  for (args in list(list("noise2d_", 65536L, 65536L), list("noise3dS_", 2048L, 2048L, 1024L),
                    list("noise4d_", 256L, 256L, 256L, 256L),
                    list("noise2dS_", .Machine$integer.max, 2L))) {
    expect_equal(draws_taken(expect_error(do.call(call_routine, c(args, 1)),
      "exceeds 2147483647")), 1)
  }
  expect_identical(dim(call_routine("noise4d_", 65536L, 65536L, 0L, 65536L, 1)),
    c(65536L, 65536L, 0L, 65536L))
})

test_that("frequency 0 gives the origin everywhere; a negative one mirrors", {
  set.seed(8)
  z <- call_routine("noise3d_", 3L, 2L, 2L, 0)
  set.seed(8)
  h <- call_routine("simplex_space_", "F", 3L)
  expect_true(all(z == call_routine("simplex_sample_space_3d", h, 0, 0, 0)))
  set.seed(8)
  pos <- call_routine("noise2dS_", 5L, 5L, 3)
  set.seed(8)
  neg <- call_routine("noise2dS_", 5L, 5L, -3)
  expect_identical(neg, pos[5:1, 5:1])
  call_routine("simplex_sample_close", h)
})

test_that("a non-finite frequency gives zeros, not a crash", {
  for (f in c(NA, NaN, Inf, -Inf)) {
    g <- call_routine("noise2dS_", 3L, 3L, f)
    expect_true(all(g == 0))
  }
})
