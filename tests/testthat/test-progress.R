test_that("a long call shows a bar only when wanted, and the bar changes no value", {
  skip_on_cran()
  skip_if_not_installed("callr")
  # In a fresh non-interactive R, with cli's timer ticking every 5 ms so that
  # a call of a fraction of a second has several chances to draw the bar.
  runs <- callr::r(function() {
    library(nimbrel2)
    options(cli.progress_show_after = 0)
    run <- function(settings, size = c(1024, 1024), octaves = 8) {
      old <- options(settings)
      on.exit(options(old))
      text <- utils::capture.output(type = "message",
        values <- fractal_grid(size, octaves = octaves, type = "smooth", seed = 1))
      list(values = values, text = paste(text, collapse = "\n"))
    }
    forced <- list(rlib_interactive = TRUE)
    list(
      plain = run(list()),
      forced = run(forced),
      off = run(c(forced, cli.progress_show_after = Inf)),
      # A million evaluations, in several chunks on one thread: too few for a bar.
      small = {
        noise_threads(1)
        run(forced, octaves = 1)$text
      }
    )
  }, env = c(callr::rcmd_safe_env(), CLI_TICK_TIME = "5", TESTTHAT = "false"))
  expect_identical(runs$plain$text, "")
  expect_match(runs$forced$text, "Noise")
  expect_identical(runs$off$text, "")
  expect_identical(runs$small, "")
  for (run in runs[c("forced", "off")]) expect_identical(run$values, runs$plain$values)
  expect_identical(runs$plain$values,
    fractal_grid(c(1024, 1024), octaves = 8, type = "smooth", seed = 1))
})
