test_that("sampling checks the handle, then the lengths", {
  h <- call_routine("simplex_space_", "F", 2L)
  msg <- "All dimension args should have same length"
  expect_error(call_routine("simplex_sample_space_2d", h, c(1, 2, 3), c(1, 2)), msg, fixed = TRUE)
  expect_error(call_routine("simplex_sample_space_3d", h, 1, 1, c(1, 2)), msg, fixed = TRUE)
  expect_error(call_routine("simplex_sample_space_4d", h, c(1, 2), c(1, 2), c(1, 2), 1), msg,
    fixed = TRUE)
  call_routine("simplex_sample_close", h)
  expect_error(call_routine("simplex_sample_space_2d", h, c(1, 2, 3), c(1, 2)),
    "External pointer is no longer valid", fixed = TRUE)
})

test_that("coordinates must be double vectors", {
  h <- call_routine("simplex_space_", "F", 2L)
  expect_error(call_routine("simplex_sample_space_2d", h, 1:10, as.double(1:10)),
    "Invalid input type, expected 'double' actual 'integer'", fixed = TRUE)
  expect_error(call_routine("simplex_sample_space_2d", h, 1, TRUE),
    "Invalid input type, expected 'double' actual 'logical'", fixed = TRUE)
  # The last bad argument is reported first.
  expect_error(call_routine("simplex_sample_space_2d", 1, 1L, "a"),
    "expected 'double' actual 'character'", fixed = TRUE)
  expect_error(call_routine("simplex_sample_space_2d", 1, 1, 1),
    "expected 'externalptr' actual 'double'", fixed = TRUE)
  call_routine("simplex_sample_close", h)
})

test_that("results are plain double vectors, one per point", {
  for (type in c("F", "S")) {
    h <- call_routine("simplex_space_", type, 2L)
    for (d in 2:4) {
      coords <- rep(list(c(a = 0.5, b = -1.25, c = 7)), d)
      v <- sample_routine(h, coords)
      expect_type(v, "double")
      expect_length(v, 3)
      expect_null(attributes(v))
      expect_identical(sample_routine(h, rep(list(double(0)), d)), double(0))
      expect_identical(v, sample_routine(h, coords))
    }
    call_routine("simplex_sample_close", h)
  }
})

test_that("compact sequences sample like ordinary vectors", {
  h <- call_routine("simplex_space_", "S", 3L)
  compact <- as.double(1:10) / 1 # arithmetic materialises; keep the ALTREP one too
  alt <- as.double(1:10)
  plain <- c(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)
  y <- seq(0.05, 0.5, by = 0.05)
  expect_identical(call_routine("simplex_sample_space_2d", h, alt, y),
    call_routine("simplex_sample_space_2d", h, plain, y))
  expect_identical(call_routine("simplex_sample_space_3d", h, y, alt, alt),
    call_routine("simplex_sample_space_3d", h, y, compact, plain))
  call_routine("simplex_sample_close", h)
})

test_that("the dimension count of a space does not limit sampling", {
  set.seed(5)
  two <- call_routine("simplex_space_", "S", 2L)
  set.seed(5)
  four <- call_routine("simplex_space_", "S", 4L)
  p <- c(0.3, -2.2)
  expect_identical(call_routine("simplex_sample_space_4d", two, p, p, p, p),
    call_routine("simplex_sample_space_4d", four, p, p, p, p))
  expect_identical(call_routine("simplex_sample_space_2d", four, p, p),
    call_routine("simplex_sample_space_2d", two, p, p))
  call_routine("simplex_sample_close", two)
  call_routine("simplex_sample_close", four)
})

test_that("sampled values are the evaluators' values, bit for bit", {
  fixture <- read.csv(test_path("fixtures", "evaluators.csv"), stringsAsFactors = FALSE)
  seed <- 2026
  set.seed(seed)
  expect_equal(trunc(runif(1) * 4294967296), fixture$space_seed[1])
  for (type in c("F", "S")) {
    set.seed(seed)
    h <- call_routine("simplex_space_", type, 2L)
    for (d in 2:4) {
      rows <- fixture[fixture$type == type & fixture$continuous == 0 & fixture$dims == d, ]
      coords <- lapply(c("x", "y", "z", "w")[seq_len(d)], function(a) as.numeric(rows[[a]]))
      expect_identical(sample_routine(h, coords), as.numeric(rows$value))
    }
    call_routine("simplex_sample_close", h)
  }
})

test_that("points outside the evaluators' domain give 0 without a crash", {
  h <- call_routine("simplex_space_", "S", 2L)
  odd <- c(NA, NaN, Inf, -Inf, 1e300, -1e300, .Machine$double.xmax, 1e10)
  for (d in 2:4) {
    v <- sample_routine(h, c(list(odd), rep(list(rep(0.5, length(odd))), d - 1)))
    expect_identical(v, rep(0, length(odd)))
  }
  call_routine("simplex_sample_close", h)
})
