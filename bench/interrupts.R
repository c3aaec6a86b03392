# Interrupt latency: how long a long call takes to give the prompt back
# after Ctrl-C. Each call runs in a child R session (callr), which is sent
# SIGINT (as Ctrl-C sends it) at several moments spread over the call's
# length; the latency is the time from the signal until the session is
# ready for the next call. A plain R loop, interrupted the same way, gives
# the floor that the child session itself costs. The calls use the
# default thread count unless their name says otherwise.
#
#   Rscript bench/interrupts.R [folder] [part of a call's name]
source("bench/common.R")

# Each case: code run once in the session beforehand, and the call.
cases <- list(
  `R loop (floor)` = list(setup = quote(NULL), call = quote(repeat {})),
  `fractal_grid()` = list(setup = quote(NULL), call = quote(
    fractal_grid(c(2000, 2000), octaves = 250, lacunarity = 1.01, type = "smooth"))),
  `fractal_grid(), 1 thread` = list(setup = quote(noise_threads(1)), call = quote(
    fractal_grid(c(2000, 2000), octaves = 250, lacunarity = 1.01, type = "smooth"))),
  `noise_sample()` = list(
    setup = quote({
      space <- noise_space("smooth", 3, seed = 1)
      p <- lapply(1:3, function(d) runif(3e7, -1000, 1000))
    }),
    call = quote(noise_sample(space, p[[1]], p[[2]], p[[3]]))),
  `gen_nimbrel()` = list(
    setup = quote(p <- lapply(1:3, function(d) runif(3e7, -1000, 1000))),
    call = quote(gen_nimbrel(p[[1]], p[[2]], p[[3]], frequency = 0.5, seed = 1,
      type = "smooth"))),
  `surface_normals(), 1 thread` = list(setup = quote(noise_threads(1)), call = quote(
    surface_normals(c(3000, 3000), octaves = 6, seed = 1))),
  `noise_frame()` = list(setup = quote(NULL), call = quote(
    noise_frame(c(250, 250, 250), octaves = 4, seed = 1, type = "smooth"))),
  `noise_rast() to a file` = list(
    setup = quote({
      template <- terra::rast(xmin = 0, xmax = 1e5, ymin = 0, ymax = 1e5, ncols = 10000,
        nrows = 10000, crs = "EPSG:32633")
      path <- tempfile(fileext = ".tif")
    }),
    call = quote(noise_rast(template, 0.001, octaves = 4, seed = 1, filename = path,
      overwrite = TRUE)))
)
if (!requireNamespace("terra", quietly = TRUE)) cases[["noise_rast() to a file"]] <- NULL
# A second argument picks cases by a regular expression on their names.
pattern <- commandArgs(trailingOnly = TRUE)[2]
if (!is.na(pattern)) cases <- cases[grepl(pattern, names(cases))]

# The moments, as shares of the call's uninterrupted length, and the
# rounds over them.
shares <- c(0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7)
rounds <- 2

# Seconds from SIGINT until the session is ready again, for each moment;
# the call's length first.
latencies <- function(case) {
  session <- callr::r_session$new()
  on.exit(session$close())
  session$run(function(setup) {
    suppressPackageStartupMessages(library(nimbrel2))
    eval(setup, globalenv())
    invisible()
  }, list(case$setup))
  # The result stays in the session: sending it back would take longer.
  run <- function(code) {
    eval(code, globalenv())
    NULL
  }
  length_s <- if (identical(case$call, quote(repeat {}))) 2 else {
    start <- Sys.time()
    session$run(run, list(case$call))
    as.numeric(Sys.time() - start, units = "secs")
  }
  lat <- numeric(0)
  finished <- 0
  for (r in seq_len(rounds)) {
    for (s in shares) {
      session$call(run, list(case$call))
      Sys.sleep(s * length_s)
      if (session$poll_process(0) != "timeout") {
        # The call was quicker this time: no moment to measure.
        session$read()
        next
      }
      start <- Sys.time()
      session$interrupt()
      state <- session$poll_process(30000)
      lat <- c(lat, as.numeric(Sys.time() - start, units = "secs"))
      if (state != "ready") stop("the session did not answer")
      # A call that ends as the signal comes gives its result.
      finished <- finished + is.null(session$read()$error)
      # An interrupt that the call left pending stops this instead.
      try(session$run(gc), silent = TRUE)
    }
  }
  list(length_s = length_s, latency_s = lat, finished = finished)
}

res <- do.call(rbind, lapply(names(cases), function(name) {
  l <- latencies(cases[[name]])
  cat(sprintf("%-28s length %6.2f s  latency median %.3f s, max %.3f s (%d of %d finished)\n",
    name, l$length_s, median(l$latency_s), max(l$latency_s), l$finished, length(l$latency_s)))
  data.frame(call = name, length_s = l$length_s, moments = length(l$latency_s),
    median_s = median(l$latency_s), max_s = max(l$latency_s), finished = l$finished,
    stringsAsFactors = FALSE)
}))
res$threads <- noise_threads()
save_result(res, "interrupts")
