% Quillon  Pairwise graphical models over discrete states, and projection onto the nonnegative (weighted) l1 ball.
%
% Graphical models (MEX extensions)
%   Quillon_linkCovariates - Edge features from node features, first end then second end.
%   Quillon_chainDraw      - One approximate joint sample by systematic-scan Gibbs sweeps.
%   Quillon_condLikCurv    - Negative log pseudo-likelihood of a two-state model, gradient, curvature.
%   Quillon_paramLikCurv   - The same straight from a parameter vector, on every core; sparse untied H.
%   Quillon_seedDraws      - Seed the C library's generator that the Quillon draws come from.
%
% Projection onto {x >= 0, sum(d .* x) <= tau} (MEX extensions)
%   clipByOrder            - By sorting a copy of b.
%   clipByQueue            - By lazy extraction from a max-heap, with optional weights d.
%   clipByPivot            - By randomized pivots, in expected linear time.
%
% Toolkit: graphs, parameters, potentials, samples
%   quillon_graph          - The graph arrays, from an edge list, an adjacency matrix or a grid.
%   quillon_edgeFeatures   - Edge features from node features, without changing the graph.
%   quillon_symEdgeFeatures - Edge features blind to the order of the ends, one bias column.
%   quillon_packParams     - One parameter vector from node and edge parameters.
%   quillon_unpackParams   - The node and edge parameters of a parameter vector, labelled.
%   quillon_potentials     - Node and edge potentials for given parameters.
%   quillon_pseudoLik      - Pseudo-likelihood, gradient and Hessian over one parameter vector.
%   quillon_fit            - Maximum pseudo-likelihood fit: Newton or L-BFGS, L2, l1 budget, errors.
%   quillon_sample         - Gibbs samples on a graph, optionally seeded.
%   quillon_decode         - Denoised states: iterated conditional modes, or the mode over samples.
%
% Toolkit: l1 problems
%   quillon_projectL1      - Projection onto the signed (weighted) l1 ball.
%   quillon_projectSimplex - Projection onto the simplex {x >= 0, sum(x) = tau}.
%   quillon_l1LeastSquares - Least squares under an l1 budget, by projected gradient.
%
% Toolkit: parallel workers and clusters (Octave's parallel package)
%   quillon_parPseudoLik   - Quillon_condLikCurv over instance shards on parallel workers.
%   quillon_parStage       - Puts a data set's instance shards on the workers once.
%   quillon_parObjective   - quillon_pseudoLik of staged shards, summed in shard order.
%   quillon_parUnstage     - Removes the staging folders from every machine.
%   quillon_parSample      - Independent seeded Gibbs chains on parallel workers.
%   quillon_parSeeds       - The generator seed of each chain, from one seed.
%   quillon_parWorker      - One shard job of the parallel path, on a worker process.
%   quillon_poolSize       - Number of worker processes of a pool.
%   quillon_shardSizes     - Sizes of contiguous instance shards, balanced by count.
%
% Release and build
%   quillon_version        - The version of Quillon, as text and as numbers.
%   quillon_build          - Compile the extensions with the host's own mex command.
%   quillon_mexFlags       - How the configured mex compiler is asked for C++17.
