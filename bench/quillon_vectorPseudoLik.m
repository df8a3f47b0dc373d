function [f, g] = quillon_vectorPseudoLik(G, theta, nodeFeatures, edgeFeatures, labels, tied)
%quillon_vectorPseudoLik  The pseudo-likelihood of quillon_pseudoLik as a user vectorises it in Octave.
%
%   [f, g] = quillon_vectorPseudoLik(G, theta, nodeFeatures, edgeFeatures, labels, tied)
%   the negative log pseudo-likelihood and its gradient, same arguments and
%   parametrisation as quillon_pseudoLik (edgeFeatures given, labels 1 or 2),
%   with no loop over instances, nodes or edges: linear scores by feature
%   products, the two states' log-sum-exp, neighbour sums through sparse
%   edge-incidence products, the gradient through the same products. The
%   benchmarks' peer of quillon_pseudoLik; it checks nothing.
  [nI, nF, nN] = size(nodeFeatures);
  nEF = size(edgeFeatures, 2);
  nE = G.nEdges;
  if tied                                                  % w: nF x nN, v: nEF x nE
    w = repmat(theta(1:nF), 1, nN); v = repmat(theta(nF + 1:end), 1, nE);
  else
    w = reshape(theta(1:nF * nN), nF, nN); v = reshape(theta(nF * nN + 1:end), nEF, nE);
  end
  % Scores a(i, n) = w_n' x(i, :, n) and b(i, e) = v_e' z(i, :, e): each
  % feature array times a block-diagonal matrix of the weights, one pass.
  a = reshape(nodeFeatures, nI, []) * sparse(1:nF * nN, repelem(1:nN, nF), w(:), nF * nN, nN);
  b = reshape(edgeFeatures, nI, []) * sparse(1:nEF * nE, repelem(1:nE, nEF), v(:), nEF * nE, nE);
  first = double(G.edgeEnds(:, 1));
  second = double(G.edgeEnds(:, 2));
  toFirst = sparse(1:nE, first, 1, nE, nN);                % edge -> its first end
  toSecond = sparse(1:nE, second, 1, nE, nN);
  y1 = double(labels == 1);
  sgn = 2 * y1 - 1;                                        % +1 for label 1, -1 for 2
  sgnFirst = sgn(:, first); sgnSecond = sgn(:, second);
  % d = log potential of state 1 minus that of state 2 given the neighbours:
  % an edge adds its score to the state that its other end has.
  d = a + (b .* sgnSecond) * toFirst + (b .* sgnFirst) * toSecond;
  % -log p(label) = log(1 + exp(-sgn .* d)), the log-sum-exp of two states,
  % stably through e = exp(-|d|), which also gives p(state 1) without overflow.
  e = exp(-abs(d));
  f = sum(max(-sgn(:) .* d(:), 0) + log1p(e(:)));
  r = (1 + (d < 0) .* (e - 1)) ./ (1 + e) - y1;            % p(state 1) - [label 1]
  % df/db(i, e): each end's residual, signed by the label of the other end.
  c = r(:, first) .* sgnSecond + r(:, second) .* sgnFirst;
  % Gradients: per feature, column dot products of its slice with the
  % residuals; no temporary the size of a feature array (a broadcast
  % product over all features at once takes 3-4 times as long).
  gw = zeros(nF, nN); gv = zeros(nEF, nE);
  for k = 1:nF, gw(k, :) = dot(reshape(nodeFeatures(:, k, :), nI, nN), r, 1); end
  for k = 1:nEF, gv(k, :) = dot(reshape(edgeFeatures(:, k, :), nI, nE), c, 1); end
  if tied
    gw = sum(gw, 2); gv = sum(gv, 2);
  end
  g = [gw(:); gv(:)];
end
