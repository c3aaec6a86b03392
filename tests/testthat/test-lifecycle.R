# The life of a noise space's native tables: freed by close() or by the
# garbage collector, once, by whichever comes first, and at R's exit for
# the spaces still open then.

resident_mb <- function() {
  status <- readLines("/proc/self/status")
  as.numeric(gsub("[^0-9]", "", grep("^VmRSS:", status, value = TRUE))) / 1024
}

test_that("thousands of spaces, closed or dropped, leave memory where it was", {
  skip_if_not(file.exists("/proc/self/status"))
  churn <- function(n) {
    for (i in seq_len(n)) {
      d <- 2 + i %% 3
      s <- noise_space(if (i %% 2) "smooth" else "fast", d)
      do.call(noise_sample, c(list(s), rep(list(c(0.5, -3.25)), d)))
      if (i %% 4 < 2) close(s)
      # Bare handles, which only the collector frees.
      h <- call_routine("simplex_space_", if (i %% 2) "F" else "S", 2L)
      call_routine("simplex_sample_space_2d", h, 0.5, 0.5)
      if (i %% 100 == 0) gc()
    }
  }
  churn(200) # the allocator's arenas reach their working size
  gc()
  open_before <- open_space_count()
  before <- resident_mb()
  churn(2000)
  gc()
  after <- resident_mb()
  # 3000 tables left to the collector hold about 1.2 GB when they are not
  # freed; the bound leaves room for the allocator and for a sanitizer's
  # quarantine.
  expect_lt(after - before, 200)
  expect_equal(open_space_count(), open_before)
})

test_that("closing through one variable closes every copy of the space", {
  s <- noise_space("smooth", 3, seed = 1)
  held <- list(s, s)
  env <- new.env()
  env$space <- s
  handle <- s$state$handle
  handle_copy <- handle
  close(held[[2]])
  for (copy in list(s, held[[1]], env$space)) {
    expect_false(is_open(copy))
    expect_error(noise_sample(copy, 1, 1), "closed")
  }
  for (h in list(handle, handle_copy)) {
    expect_identical(h, new("externalptr"))
    expect_error(call_routine("simplex_sample_space_2d", h, 1, 1), "no longer valid")
  }
  expect_null(close(env$space))
})

test_that("finalizers free nothing twice, and R's exit runs those of open spaces", {
  lib <- dirname(find.package("nimbrel2"))
  skip_if_not(file.exists(file.path(lib, "nimbrel2", "Meta", "package.rds")),
    "nimbrel2 is not loaded from an installed library")
  script <- tempfile(fileext = ".R")
  on.exit(unlink(script))
  writeLines(c(
    sprintf(".libPaths(c(%s, .libPaths()))", deparse(lib)),
    "library(nimbrel2)",
    "routine <- function(name) get(paste0('_nimbrel2_', name), asNamespace('nimbrel2'))",
    # Closed, some through a copy, then collected.
    "for (i in 1:40) {",
    "  s <- noise_space(if (i %% 2) 'smooth' else 'fast', 4)",
    "  t <- s",
    "  noise_sample(s, 1, 2, 3, 4)",
    "  close(t)",
    "  h <- .Call(routine('simplex_space_'), 'S', 2L)",
    "  .Call(routine('simplex_sample_close'), h)",
    "}",
    "rm(s, t, h)",
    "invisible(gc())",
    # Open at exit, with copies, next to closed ones not yet collected.
    "open <- lapply(1:20, function(i) noise_space(if (i %% 2) 'fast' else 'smooth', 3))",
    "bare <- lapply(1:20, function(i) .Call(routine('simplex_space_'), 'S', 2L))",
    "copies <- c(bare, bare, open)",
    "for (s in open[1:5]) close(s)",
    "cat('done\\n')"
  ), script)
  out <- tempfile()
  err <- tempfile()
  on.exit(unlink(c(out, err)), add = TRUE)
  # R CMD check's R_TESTS would make the child source a startup file.
  status <- system2(file.path(R.home("bin"), "Rscript"), c("--vanilla", shQuote(script)),
    stdout = out, stderr = err, env = "R_TESTS=")
  expect_identical(readLines(err), character(0))
  expect_identical(readLines(out), "done")
  expect_equal(status, 0)
})
