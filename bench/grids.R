# Whole grids: a 1000 x 1000 matrix, a 100^3 array and a 32^4 array, fast
# and smooth, through noise_grid() and the registered grid routines, against
# ambient's grid functions with fractal = "none" at the same sizes.
source("bench/common.R")

sizes <- list(`2` = c(1000L, 1000L), `3` = c(100L, 100L, 100L), `4` = c(32L, 32L, 32L, 32L))
grid_routine <- function(d, letter) {
  routine(sprintf("noise%dd%s_", d, if (letter == "S") "S" else ""))
}
# The same span of noise space on every axis: the routines take the side of
# the block, noise_grid() and ambient the step between cells.
span <- 10

# One bench::mark() per dimension (bench::press() needs as many
# expressions in each).
res <- do.call(rbind, lapply(2:4, function(dim) {
    size <- sizes[[as.character(dim)]]
    rf <- grid_routine(dim, "F")
    rs <- grid_routine(dim, "S")
    args <- c(as.list(size), span)
    freq <- span / size[1]
    exprs <- alist(
      routine_fast = do.call(.Call, c(list(rf), args)),
      routine_smooth = do.call(.Call, c(list(rs), args)),
      noise_grid_fast = noise_grid(size, frequency = freq, type = "fast"),
      noise_grid_smooth = noise_grid(size, frequency = freq, type = "smooth"),
      ambient_simplex = noise_simplex(size, frequency = freq, fractal = "none"),
      ambient_perlin = noise_perlin(size, frequency = freq, fractal = "none")
    )
    # ambient's noise_perlin() has no 4D version, and its 4D simplex grid
    # may fail: such a row is recorded, not dropped.
    env <- environment()
    runnable <- vapply(exprs, function(e) {
      tryCatch({ eval(e, env); TRUE }, error = function(err) FALSE)
    }, logical(1))
    m <- bench::mark(exprs = exprs[runnable], check = FALSE, min_iterations = 5,
      filter_gc = FALSE)
    cbind(dim = dim, summarise_mark(m))
}))
res$points <- vapply(as.character(res$dim), function(d) prod(sizes[[d]]), numeric(1))
res$ns_per_point <- res$median_s / res$points * 1e9

# What ambient's simplex grids compute: the 3D one is compared with its
# Perlin grid from the same seed; the 4D one is run with its defaults and
# with fractal = "none", and any error is kept.
notes <- list()
set.seed(7)
s3 <- noise_simplex(c(20, 20, 20), fractal = "none")
set.seed(7)
p3 <- noise_perlin(c(20, 20, 20), fractal = "none")
notes$simplex3_is_perlin <- identical(s3, p3)
try_4d <- function(...) {
  tryCatch({
    a <- noise_simplex(c(8, 8, 8, 8), ...)
    sprintf("returned an array with dim %s", paste(dim(a), collapse = " x "))
  }, error = function(e) paste("error:", conditionMessage(e)))
}
notes$simplex4_defaults <- try_4d()
notes$simplex4_none <- try_4d(fractal = "none")
notes$perlin4 <- tryCatch({
  noise_perlin(c(8, 8, 8, 8), fractal = "none")
  "returned a value"
}, error = function(e) paste("error:", conditionMessage(e)))
save_result(list(results = res, notes = notes), "grids")
