# Runs the testthat suite against the installed package and prints
# "testthat: N passed, M failed", counting test blocks. With an argument,
# only the files whose names match it (make test FILTER=grid).
# The tests CRAN's machines skip (such as starting a cluster) run here.
Sys.setenv(NOT_CRAN = "true")
library(testthat)
library(nimbrel2)
filter <- commandArgs(trailingOnly = TRUE)[1]
if (is.na(filter)) filter <- NULL
results <- as.data.frame(test_dir("tests/testthat", filter = filter, package = "nimbrel2",
  load_package = "installed", reporter = "summary", stop_on_failure = FALSE))
failed <- sum(results$failed > 0 | results$error)
cat(sprintf("testthat: %d passed, %d failed\n", nrow(results) - failed, failed))
quit(status = if (failed > 0) 1 else 0)
