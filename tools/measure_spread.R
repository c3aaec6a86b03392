# Measures the spread of the noise, the table in ?noise_sample: for each
# variant and dimension count, the standard deviation and the range of
# plain noise, and of the default fractal sum, at 10^6 points spread
# uniformly over 1000 lattice units of each axis.
#
#   R_LIBS=.lib Rscript tools/measure_spread.R
library(nimbrel2)
set.seed(2024)
n <- 1e6
rows <- list()
for (type in c("fast", "smooth")) {
  for (d in 2:4) {
    space <- noise_space(type, d, seed = 1)
    pts <- replicate(d, runif(n, 0, 1000), simplify = FALSE)
    plain <- do.call(noise_sample, c(list(space), pts))
    fbm <- do.call(fractal_sample, c(list(space), pts))
    close(space)
    rows[[length(rows) + 1]] <- data.frame(type = type, dimensions = d,
      sd = sd(plain), min = min(plain), max = max(plain),
      fbm_sd = sd(fbm), fbm_min = min(fbm), fbm_max = max(fbm))
  }
}
print(format(do.call(rbind, rows), digits = 2, nsmall = 2), row.names = FALSE)
