test_that("dropping many unclosed spaces keeps the number open bounded", {
  gc()
  start <- open_space_count()
  peak <- 0
  for (i in 1:3000) {
    noise_space("smooth", 4)
    peak <- max(peak, open_space_count() - start)
  }
  expect_lt(peak, 200)
  gc()
  expect_equal(open_space_count(), start)
})

test_that("spaces that are still held are never closed by the collection", {
  held <- lapply(1:300, function(i) noise_space("fast", 2, seed = i))
  for (i in 1:500) noise_space("smooth", 2)
  expect_true(all(vapply(held, is_open, logical(1))))
  expect_identical(noise_sample(held[[7]], 0.5, 0.5), noise_sample(noise_space(seed = 7), 0.5, 0.5))
  before <- open_space_count()
  for (s in held) close(s)
  expect_equal(open_space_count(), before - 300)
})

test_that("each space is counted once, whether closed or collected first", {
  gc()
  start <- open_space_count()
  s <- noise_space()
  expect_equal(open_space_count(), start + 1)
  close(s)
  close(s)
  expect_equal(open_space_count(), start)
  rm(s)
  gc()
  expect_equal(open_space_count(), start)
  local(noise_space())
  gc()
  expect_equal(open_space_count(), start)
})
