function test_vectorPseudoLik()
  % The vectorised Octave peer of the benchmarks against quillon_pseudoLik:
  % f within 1e-12 relative and g within 1e-12 of its largest entry, on tied
  % and untied models of several shapes, and the exact values of a worked
  % example. The benchmark's verdicts rest on the peer computing the same thing.
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', '..', 'bench'), '-end');
  randn('seed', 7); rand('seed', 7);

  % Worked example: nodes 1 and 2, one edge, node features 1 and 0, edge
  % feature 1, theta = [log 2; log 3], labels (1, 2). Node 1 has conditional
  % potentials (2, 3), node 2 (3, 1): f = log(5/2) + log(4) = log 10. The node
  % gradient is node 1's p(1) - 1 = -3/5 (node 2's feature is 0); the edge
  % gradient is 3/5 + 3/4, the two ends' probabilities of the other's label.
  % One instance, where a vector dot product would sum across the nodes.
  G = quillon_graph([1 2], 2);
  X = reshape([1 0], 1, 1, 2);
  Z = ones(1, 1, 1);
  [f, g] = quillon_vectorPseudoLik(G, [log(2); log(3)], X, Z, [1 2], true);
  assertNear(f, log(10), 1e-15, 'worked example, f');
  assertNear(g, [-3 / 5; 27 / 20], 1e-15, 'worked example, tied g');
  [f, g] = quillon_vectorPseudoLik(G, [log(2); 0; log(3)], X, Z, [1 2], false);
  assertNear(f, log(10), 1e-15, 'worked example, untied f');
  assertNear(g, [-3 / 5; 0; 27 / 20], 1e-15, 'worked example, untied g');

  % name, graph, instances, node features, edge features, weight scale.
  % The edge list has a cycle, an edge whose first end is the larger node,
  % and nodes 5, 7 and 8 without edges.
  edgeList = quillon_graph([1 2; 2 3; 3 1; 6 4; 2 6], 8);
  models = {
    'grid 6 x 7',                quillon_graph('grid', 6, 7),  40, 3, 4, 0.3
    'chain of 5',                quillon_graph('grid', 5, 1),  30, 1, 2, 1
    'edge list, isolated nodes', edgeList,                     25, 2, 3, 0.5
    'one instance',              edgeList,                      1, 2, 3, 0.5
    'no node features',          quillon_graph('grid', 3, 4),  20, 0, 2, 0.5
    'no edge features',          quillon_graph('grid', 3, 4),  20, 2, 0, 0.5
    'no edges',                  quillon_graph(zeros(0, 2), 4), 10, 2, 3, 0.5
    'large weights',             quillon_graph('grid', 4, 4),  30, 2, 3, 8
  };
  for m = 1:rows(models)
    [name, G, nI, nF, nEF, scale] = models{m, :};
    X = randn(nI, nF, G.nNodes);
    Z = randn(nI, nEF, G.nEdges);
    labels = int32(1 + (rand(nI, G.nNodes) > 0.5));
    for tied = [true false]
      if tied
        nTheta = nF + nEF;
      else
        nTheta = nF * G.nNodes + nEF * G.nEdges;
      end
      theta = scale * randn(nTheta, 1);
      what = sprintf('%s, tied=%d', name, tied);
      [fToolkit, gToolkit] = quillon_pseudoLik(G, theta, X, Z, labels, tied);
      [f, g] = quillon_vectorPseudoLik(G, theta, X, Z, labels, tied);
      assertNear(f, fToolkit, 1e-12 * abs(fToolkit), [what ', f']);
      assertNear(g, gToolkit, 1e-12 * max([abs(gToolkit); 1]), [what ', g']);
      % Labels as doubles, as a user may hold them.
      [fDouble, gDouble] = quillon_vectorPseudoLik(G, theta, X, Z, double(labels), tied);
      assert(isequal(fDouble, f) && isequal(gDouble, g), '%s: double labels differ', what);
    end
  end
  disp('the vectorised pseudo-likelihood matches quillon_pseudoLik');
end

function assertNear(a, b, tol, what)
  assert(isequal(size(a), size(b)), '%s: size %s, expected %s', what, mat2str(size(a)), ...
         mat2str(size(b)));
  err = max([abs(a(:) - b(:)); 0]);
  assert(err <= tol, '%s: off by %.3g (allowed %.3g)', what, err, tol);
end
