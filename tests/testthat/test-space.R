test_that("noise_space validates its arguments with messages that name them", {
  expect_error(noise_space("medium"), "`type` must be")
  expect_error(noise_space(c("fast", "smooth")), "`type` must be")
  expect_error(noise_space(NA_character_), "`type` must be")
  expect_error(noise_space(dimensions = 5), "`dimensions` must be 2, 3 or 4")
  expect_error(noise_space(dimensions = 2.5), "`dimensions` must be 2, 3 or 4")
  expect_error(noise_space(dimensions = "3"), "`dimensions` must be 2, 3 or 4")
  expect_error(noise_space(seed = 1.5), "`seed` must be NULL or a single whole number")
  expect_error(noise_space(seed = c(1, 2)), "`seed` must be NULL or a single whole number")
})

test_that("type names and letters give the same variants", {
  pts <- list(c(0.1, 2.3), c(-1.7, 0.4))
  for (pair in list(c("fast", "F"), c("smooth", "S"))) {
    a <- noise_space(pair[1], seed = 9)
    b <- noise_space(pair[2], seed = 9)
    expect_identical(noise_sample(a, pts[[1]], pts[[2]]), noise_sample(b, pts[[1]], pts[[2]]))
    close(a)
    close(b)
  }
})

test_that("a seed makes a space reproducible and leaves the global stream alone", {
  set.seed(123)
  before <- rng_state()
  a <- noise_space("smooth", 3, seed = 42)
  expect_identical(rng_state(), before)
  b <- noise_space("smooth", 3, seed = 42)
  expect_identical(noise_sample(a, 1:3, 0, 0), noise_sample(b, 1:3, 0, 0))
  # Without a seed the space takes one draw from the global stream.
  set.seed(42)
  c <- noise_space("smooth", 3)
  expect_identical(noise_sample(c, 1:3, 0, 0), noise_sample(a, 1:3, 0, 0))
  for (s in list(a, b, c)) close(s)
})

test_that("a seed works when the session has no random stream yet", {
  had <- exists(".Random.seed", envir = globalenv())
  if (had) old <- get(".Random.seed", envir = globalenv())
  rm(".Random.seed", envir = globalenv())
  s <- noise_space(seed = 1)
  expect_false(exists(".Random.seed", envir = globalenv()))
  close(s)
  if (had) assign(".Random.seed", old, envir = globalenv())
})

test_that("print shows the variant, the dimensions and the state", {
  s <- noise_space("smooth", 4)
  expect_output(print(s), "<nimbrel_space: smooth, 4 dimensions, open>", fixed = TRUE)
  close(s)
  expect_output(print(s), "<nimbrel_space: smooth, 4 dimensions, closed>", fixed = TRUE)
})

test_that("close is idempotent and sampling a closed space is an error", {
  s <- noise_space()
  expect_true(is_open(s))
  expect_null(close(s))
  expect_false(is_open(s))
  expect_null(close(s))
  expect_error(noise_sample(s, 1, 1), "`space` is closed")
  expect_error(noise_sample(list(), 1, 1), "`space` must be a noise space")
})

test_that("a space restored from a file is closed", {
  s <- noise_space()
  path <- tempfile(fileext = ".rds")
  saveRDS(s, path)
  restored <- readRDS(path)
  expect_false(is_open(restored))
  expect_error(noise_sample(restored, 1, 1), "`space` is closed")
  close(s)
})
