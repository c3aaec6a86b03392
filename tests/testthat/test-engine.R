# The batch engine: every kernel and thread count gives the per-point
# routines' bits; the thread policy; interrupts and memory.

test_that("every kernel gives the evaluators' values of the fixture", {
  fixture <- read.csv(test_path("fixtures", "evaluators.csv"), stringsAsFactors = FALSE)
  groups <- unique(fixture[c("type", "continuous", "dims")])
  for (kernel in c("scalar", "avx2", "avx512")) {
    with_engine(kernel, 1, for (g in seq_len(nrow(groups))) {
      group <- groups[g, ]
      record <- list(variant = if (group$type == "S") "smooth" else "fast",
        dimensions = group$dims, field_seed = fixture$space_seed[1],
        continuous = group$continuous == 1)
      h <- call_routine("space_open", record)
      rows <- merge(fixture, group)
      axes <- c("x", "y", "z", "w")[seq_len(group$dims)]
      coords <- lapply(axes, function(a) as.numeric(rows[[a]]))
      expect_identical(call_routine("sample_points", h, record, coords, "value", NULL, NULL),
        as.numeric(rows$value), info = paste(kernel, deparse(record)))
      # The noise-space routines sample a space's own walk through the same engine.
      if (!record$continuous) {
        expect_identical(sample_routine(h, coords), as.numeric(rows$value),
          info = paste(kernel, deparse(record)))
      }
      call_routine("simplex_sample_close", h)
    })
  }
})

test_that("noise_sample() gives the routines' bits with every kernel and thread count", {
  set.seed(11)
  for (type in c("fast", "smooth")) {
    for (dims in 2:4) {
      space <- noise_space(type, dims, seed = 5)
      pts <- mixed_points(40000, dims)
      routine <- sprintf("simplex_sample_space_%dd", dims)
      expected <- do.call(call_routine, c(list(routine, space$state$handle), pts))
      finite <- Reduce(`&`, lapply(pts, is.finite))
      expected[!finite] <- NA_real_
      for (k in seq_len(nrow(engines))) {
        got <- with_engine(engines$kernel[k], engines$threads[k],
          suppressWarnings(do.call(noise_sample, c(list(space), pts))))
        expect_identical(got, expected,
          info = paste(type, dims, engines$kernel[k], engines$threads[k]))
      }
      close(space)
    }
  }
})

test_that("grids, fractals, derived and seamless fields do not depend on kernel or thread count", {
  calls <- list(
    function() noise_grid(c(300, 200), seed = 2),
    function() noise_grid(c(40, 30, 20), type = "smooth", seed = 2),
    function() fractal_grid(c(150, 120), octaves = 5, fractal = "ridged", seed = 2),
    function() fractal_grid(c(12, 10, 9, 8), type = "smooth", octaves = 3, seed = 2),
    function() {
      noise_tileable(c(90, 70), type = "smooth", octaves = 3, fractal = "billow", seed = 2)
    },
    function() noise_loop(c(40, 30), frames = 12, seed = 2),
    function() noise_grid(c(30, 20, 20), type = "smooth", seed = 2, continuous = TRUE),
    function() {
      gradient_grid(c(120, 100), type = "smooth", octaves = 3, fractal = "ridged", seed = 2)
    },
    function() curl_grid(c(20, 20, 15), octaves = 2, seed = 2),
    function() warp_grid(c(150, 120), type = "smooth", octaves = 2, seed = 2),
    function() surface_normals(c(150, 120), octaves = 3, seed = 2),
    function() noise_sphere(c(160, 80), 2, "smooth", octaves = 3, seed = 2),
    function() noise_sphere(c(60, 30), 2, t = c(0, 0.5, 3), fractal = "ridged", seed = 2),
    function() {
      space <- noise_space("smooth", 3, seed = 2)
      on.exit(close(space))
      pts <- mixed_points(30000, 2)
      sphere_gradient(space, pts[[1]], pts[[2]] / 5, radius = 3, octaves = 2)
    },
    function() {
      space <- noise_space("smooth", 3, seed = 2)
      on.exit(close(space))
      do.call(fractal_sample, c(list(space), mixed_points(30000, 3), octaves = 4))
    }
  )
  for (f in calls) {
    set.seed(3)
    reference <- with_engine("scalar", 1, suppressWarnings(f()))
    for (k in seq_len(nrow(engines))) {
      set.seed(3)
      expect_identical(with_engine(engines$kernel[k], engines$threads[k], suppressWarnings(f())),
        reference, info = paste(deparse(body(f))[1], engines$kernel[k], engines$threads[k]))
    }
  }
})

test_that("noise_threads() and noise_simd() get, set and check", {
  before <- noise_threads()
  expect_true(before >= 1)
  expect_identical(noise_threads(1), before)
  expect_identical(noise_threads(), 1L)
  noise_threads(before)
  kernel <- noise_simd()
  expect_true(kernel %in% c("scalar", "avx2", "avx512"))
  expect_identical(noise_simd("scalar"), "scalar")
  expect_identical(noise_simd(), "scalar")
  noise_simd(kernel)
  expect_identical(noise_simd(), kernel)
  for (bad in list(-1, 1.5, NA, "2", c(1, 2))) {
    expect_error(noise_threads(bad), "`n` must be NULL or a single whole number", fixed = TRUE)
  }
  for (bad in list("sse", NA_character_, 2, c("avx2", "scalar"))) {
    expect_error(noise_simd(bad), "`kernel` must be NULL", fixed = TRUE)
  }
})

# Runs `code` in a fresh R process with the given environment variables
# (and none of R CMD check's limits), returning its value.
in_process <- function(code, env = character()) {
  vars <- callr::rcmd_safe_env()
  vars[c("_R_CHECK_LIMIT_CORES_", "OMP_THREAD_LIMIT", "NIMBREL2_THREADS", "NIMBREL2_SIMD")] <-
    c("false", "", "", "")
  vars[names(env)] <- env
  callr::r(function(code) eval(code), list(substitute(code)), env = vars)
}

test_that("the thread count follows the environment and its limits", {
  skip_on_cran()
  skip_if_not_installed("callr")
  # A build without OpenMP always has one thread.
  skip_if(in_process({
    nimbrel2::noise_threads(2)
    nimbrel2::noise_threads()
  }) == 1L, "built without OpenMP")
  # The processors the package may run on: under taskset or a container's
  # limit, fewer than the machine has.
  affinity <- parallel::mcaffinity()
  cores <- if (is.null(affinity)) parallel::detectCores() else length(affinity)
  default <- as.integer(max(1, cores %/% 2))
  expect_identical(in_process(nimbrel2::noise_threads()), default)
  expect_identical(in_process(nimbrel2::noise_threads(), c(NIMBREL2_THREADS = "3")),
    as.integer(min(3, cores)))
  expect_identical(in_process(nimbrel2::noise_threads(), c(NIMBREL2_THREADS = "0")),
    as.integer(cores))
  expect_identical(in_process(nimbrel2::noise_threads(), c(OMP_THREAD_LIMIT = "1")), 1L)
  # A value that is not a whole number, 0 or more, is named in a warning.
  for (bad in c("abc", "-1", "1.5", " 2")) {
    loaded <- in_process(tryCatch({
      library(nimbrel2)
      "no warning"
    }, warning = conditionMessage), c(NIMBREL2_THREADS = bad))
    expect_match(loaded, sprintf(
      "NIMBREL2_THREADS is \"%s\", not a whole number, 0 or more: using %d threads", bad,
      default), fixed = TRUE)
  }
  expect_lte(in_process({
    nimbrel2::noise_threads(0)
    nimbrel2::noise_threads()
  }, c(`_R_CHECK_LIMIT_CORES_` = "TRUE")), 2L)
  # Forked in a process of its own: this one mixes callr's processes with
  # parallel's forks, which leave parallel unable to tidy up at exit.
  skip_on_os("windows")
  forked <- in_process({
    library(nimbrel2)
    unlist(parallel::mclapply(1:2, function(i) noise_threads(), mc.cores = 2))
  })
  expect_identical(forked, c(1L, 1L))
})

test_that("NIMBREL2_SIMD chooses the kernel when the package loads", {
  skip_on_cran()
  skip_if_not_installed("callr")
  expect_identical(in_process(nimbrel2::noise_simd(), c(NIMBREL2_SIMD = "scalar")), "scalar")
  best <- in_process(nimbrel2::noise_simd())
  expect_identical(in_process(nimbrel2::noise_simd(), c(NIMBREL2_SIMD = "avx512")), best)
  loaded <- in_process(tryCatch({
    library(nimbrel2)
    "no warning"
  }, warning = conditionMessage), c(NIMBREL2_SIMD = "sse9"))
  expect_match(loaded, "NIMBREL2_SIMD is \"sse9\"", fixed = TRUE)
})

test_that("a kernel that fails the self-test at load is set aside and reported", {
  skip_on_cran()
  skip_if_not_installed("callr")
  expect_null(attr(noise_simd(), "set_aside"))
  best <- in_process(nimbrel2::noise_simd())
  # The best kernel perturbed: never chosen, by default or by name, unless
  # it is the only one.
  perturbed <- in_process({
    library(nimbrel2)
    list(kernel = noise_simd(), named = noise_simd(Sys.getenv("NIMBREL2_SELF_TEST_PERTURB")),
      grid = fractal_grid(c(9, 7), seed = 1, octaves = 3))
  }, c(NIMBREL2_SELF_TEST_PERTURB = best))
  expect_identical(attr(perturbed$kernel, "set_aside"), as.character(best))
  expect_identical(perturbed$named, perturbed$kernel)
  if (best != "scalar") expect_false(perturbed$kernel == best)
  expect_identical(perturbed$grid, fractal_grid(c(9, 7), seed = 1, octaves = 3))
  # The per-point functions perturbed: one warning at load, then work as
  # ever.
  loaded <- in_process({
    warnings <- character()
    withCallingHandlers(library(nimbrel2), warning = function(w) {
      warnings <<- c(warnings, conditionMessage(w))
      invokeRestart("muffleWarning")
    })
    value <- noise_sample(noise_space(seed = 1), 0.5, 0.25)
    list(warnings = warnings, kernel = noise_simd(), value = value)
  }, c(NIMBREL2_SELF_TEST_PERTURB = "per point"))
  expect_length(loaded$warnings, 1L)
  expect_match(loaded$warnings, "fuse multiply-adds .* Reinstall it without them")
  expect_identical(loaded$kernel, best)
  expect_identical(loaded$value, noise_sample(noise_space(seed = 1), 0.5, 0.25))
})

test_that("a long call stops promptly on an interrupt and leaves nothing behind", {
  skip_on_cran()
  skip_on_os("windows")
  skip_if_not_installed("callr")
  session <- callr::r_session$new()
  on.exit(session$close())
  session$run(function() library(nimbrel2))
  # On one thread the main thread fills every chunk; on several, the
  # interrupt it takes between its chunks stops the others.
  for (threads in c(1, 3)) {
    session$run(function(n) noise_threads(n), list(threads))
    # About a billion evaluations: many seconds on one thread.
    session$call(function() {
      fractal_grid(c(2000, 2000), octaves = 250, lacunarity = 1.01, type = "smooth")
    })
    Sys.sleep(1)
    expect_identical(session$get_state(), "busy")
    session$interrupt()
    expect_identical(session$poll_process(2000), "ready")
    result <- session$read()
    expect_s3_class(result$error$parent, "interrupt")
    expect_null(result$result)
    expect_identical(session$run(function() open_space_count()), 0L)
    expect_identical(session$run(function() dim(noise_grid(c(3, 2)))), c(3L, 2L))
  }
  # Interrupted while a progress bar is drawn, at different moments, cli
  # is left able to draw the next call's bar.
  session$run(function() options(rlib_interactive = TRUE, cli.progress_show_after = 0))
  for (wait in c(0.3, 0.7, 1.2)) {
    session$call(function() {
      fractal_grid(c(2000, 2000), octaves = 250, lacunarity = 1.01, type = "smooth")
    })
    Sys.sleep(wait)
    session$interrupt()
    expect_identical(session$poll_process(2000), "ready")
    expect_s3_class(session$read()$error$parent, "interrupt")
  }
  expect_identical(session$run(function() dim(fractal_grid(c(1000, 1000), octaves = 8))),
    c(1000L, 1000L))
})

test_that("a large fractal grid needs little memory beyond its result", {
  skip_on_cran()
  skip_if_not(file.exists("/proc/self/status"))
  skip_if_not_installed("callr")
  peak <- in_process({
    high_water <- function() {
      status <- readLines("/proc/self/status")
      as.numeric(sub("[^0-9]*([0-9]+).*", "\\1", grep("^VmHWM", status, value = TRUE))) * 1024
    }
    library(nimbrel2)
    invisible(noise_grid(c(2, 2)))
    before <- high_water()
    m <- fractal_grid(c(4096, 4096), octaves = 8)
    c(high_water() - before, object.size(m))
  })
  expect_lt(peak[1], peak[2] + 64 * 2^20)
})

test_that("a result R cannot allocate fails with R's error before any work", {
  skip_on_cran()
  skip_on_os(c("windows", "mac"))
  # A child under the address sanitizer needs far more address space.
  skip_if(grepl("libasan", Sys.getenv("LD_PRELOAD"), fixed = TRUE), "AddressSanitizer")
  rscript <- file.path(R.home("bin"), "Rscript")
  code <- "library(nimbrel2); fractal_grid(c(30000, 30000), octaves = 100, lacunarity = 1.01)"
  out <- suppressWarnings(system2("bash",
    c("-c", shQuote(sprintf("ulimit -v 2000000; %s -e '%s' 2>&1", rscript, code))),
    stdout = TRUE, env = paste0("R_LIBS=", paste(.libPaths(), collapse = ":"))))
  expect_match(paste(out, collapse = "\n"), "cannot allocate vector of size", fixed = TRUE)
})
