# Shared by the benchmark scripts: the points, the routines, and how the
# figures are stored for bench/report.R.
suppressPackageStartupMessages({
  library(nimbrel2)
  library(ambient)
})

# The folder the results go to, given by tools/bench.sh.
out_dir <- commandArgs(trailingOnly = TRUE)[1]
if (is.na(out_dir)) out_dir <- tempdir()

routine <- function(name) get(paste0("_nimbrel2_", name), asNamespace("nimbrel2"))

# bench::mark() over the named expressions, reduced to the columns reported.
summarise_mark <- function(m) {
  data.frame(
    expression = as.character(m$expression),
    min_s = as.numeric(m$min),
    median_s = as.numeric(m$median),
    mem_alloc = as.numeric(m$mem_alloc),
    n_itr = m$n_itr,
    stringsAsFactors = FALSE
  )
}

save_result <- function(x, name) saveRDS(x, file.path(out_dir, paste0(name, ".rds")))
