test_that("the vignette's C and C++ clients give their R equivalents' bits", {
  coords <- points(5000, 2, seed = 6)
  for (seed in c(1L, -42L)) {
    space <- nimbrel2::noise_space("smooth", 2, seed = seed)
    expected <- suppressWarnings(nimbrel2::fractal_sample(space, coords[[1]], coords[[2]],
      octaves = 5))
    close(space)
    expect_bits(heights(seed, coords[[1]], coords[[2]], threads = 2), expected)
    space <- nimbrel2::noise_space("fast", 2, seed = seed)
    expected <- suppressWarnings(nimbrel2::gradient_sample(space, coords[[1]], coords[[2]]))
    close(space)
    expect_bits(do.call(cbind, slopes(seed, coords[[1]], coords[[2]])), expected)
  }
  expect_error(heights(NA_integer_, 0, 0), "`seed` must be a whole number")
  expect_error(slopes(NA_integer_, 0, 0), "`seed` must be a whole number")
})

test_that("the vignette shows the clients' sources as they are", {
  vignette <- test_path("..", "..", "..", "..", "vignettes", "nimbrel2.Rmd")
  skip_if_not(file.exists(vignette), "not in nimbrel2's sources")
  text <- paste(readLines(vignette), collapse = "\n")
  for (source in c("heights.c", "slopes.cpp")) {
    code <- paste(readLines(test_path("..", "..", "src", source)), collapse = "\n")
    expect_true(grepl(code, text, fixed = TRUE), info = source)
  }
})
