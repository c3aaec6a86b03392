# Nanoseconds per point: 10^6 random points in [-500, 500), in 2D, 3D and
# 4D, through the registered sampling routines, through noise_sample(),
# and through ambient's gen_simplex() and gen_perlin() (one octave, no
# fractal) on the same points.
source("bench/common.R")

n <- 1e6
set.seed(20240101)
x <- runif(n, -500, 500)
y <- runif(n, -500, 500)
z <- runif(n, -500, 500)
w <- runif(n, -500, 500)

fast <- noise_space("fast", seed = 1)
smooth <- noise_space("smooth", seed = 1)
sample2 <- routine("simplex_sample_space_2d")
sample3 <- routine("simplex_sample_space_3d")
sample4 <- routine("simplex_sample_space_4d")

# One bench::mark() per dimension (bench::press() needs as many
# expressions in each).
res <- do.call(rbind, lapply(2:4, function(dim) {
    exprs <- switch(dim - 1L,
      alist(
        routine_fast = .Call(sample2, fast$handle, x, y),
        routine_smooth = .Call(sample2, smooth$handle, x, y),
        noise_sample_fast = noise_sample(fast, x, y),
        noise_sample_smooth = noise_sample(smooth, x, y),
        ambient_simplex = gen_simplex(x, y, frequency = 1),
        ambient_perlin = gen_perlin(x, y, frequency = 1)
      ),
      alist(
        routine_fast = .Call(sample3, fast$handle, x, y, z),
        routine_smooth = .Call(sample3, smooth$handle, x, y, z),
        noise_sample_fast = noise_sample(fast, x, y, z),
        noise_sample_smooth = noise_sample(smooth, x, y, z),
        ambient_simplex = gen_simplex(x, y, z, frequency = 1),
        ambient_perlin = gen_perlin(x, y, z, frequency = 1)
      ),
      # ambient has no 4D Perlin generator.
      alist(
        routine_fast = .Call(sample4, fast$handle, x, y, z, w),
        routine_smooth = .Call(sample4, smooth$handle, x, y, z, w),
        noise_sample_fast = noise_sample(fast, x, y, z, w),
        noise_sample_smooth = noise_sample(smooth, x, y, z, w),
        ambient_simplex = gen_simplex(x, y, z, w, frequency = 1)
      )
    )
    m <- bench::mark(exprs = exprs, check = FALSE, min_iterations = 5, filter_gc = FALSE)
    cbind(dim = dim, summarise_mark(m))
}))
res$ns_per_point <- res$median_s / n * 1e9
close(fast)
close(smooth)
save_result(res, "per_point")
