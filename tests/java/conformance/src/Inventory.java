// An inventory and high-score table kept in Vector, Hashtable, HashMap,
// ArrayList and LinkedList: adding, removing while walking, sorting,
// and every way of iterating them.
import java.util.ArrayList;
import java.util.Collections;
import java.util.Enumeration;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Hashtable;
import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.LinkedList;
import java.util.List;
import java.util.Map;
import java.util.Stack;
import java.util.Vector;

public class Inventory {
    static class Item implements Comparable {
        final String name;
        final int weight;

        Item(String name, int weight) {
            this.name = name;
            this.weight = weight;
        }

        public int compareTo(Object o) {
            Item other = (Item) o;
            if (weight != other.weight) return weight - other.weight;
            return name.compareTo(other.name);
        }

        public String toString() {
            return name + "(" + weight + ")";
        }
    }

    public static void main(String[] args) {
        Vector bag = new Vector();
        String[] names = { "sword", "shield", "potion", "key", "map", "gem", "rope" };
        for (int i = 0; i < names.length; i++) bag.addElement(new Item(names[i], (i * 7) % 5 + 1));
        System.out.println(bag.size() + " " + bag.firstElement() + " " + bag.lastElement() + " " + bag.elementAt(3));
        bag.insertElementAt("marker", 2);
        bag.removeElementAt(0);
        bag.setElementAt("first", 0);
        System.out.println(bag + " idx=" + bag.indexOf("marker") + " has=" + bag.contains("first"));
        for (Enumeration e = bag.elements(); e.hasMoreElements();) {
            Object o = e.nextElement();
            if (o instanceof String) System.out.print("[" + o + "]");
        }
        System.out.println();
        bag.removeElement("marker");
        bag.removeElement("first");
        Object[] arr = new Object[bag.size()];
        bag.copyInto(arr);
        java.util.Arrays.sort(arr);
        System.out.println(java.util.Arrays.toString(arr));
        Vector grown = new Vector(2, 3);
        for (int i = 0; i < 6; i++) grown.addElement(Integer.valueOf(i));
        grown.setSize(8);
        System.out.println(grown + " cap>=size " + (grown.capacity() >= grown.size()));
        try {
            grown.elementAt(8);
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("past end");
        }

        Hashtable scores = new Hashtable();
        String[] players = { "ann", "bob", "cy", "dee", "eve", "fay", "gus", "hal", "ivy", "jo", "kim", "lou" };
        for (int i = 0; i < players.length; i++) scores.put(players[i], Integer.valueOf(i * 37 % 100));
        scores.put("bob", Integer.valueOf(99));
        System.out.println(scores.size() + " " + scores.get("bob") + " " + scores.get("zed") + " " + scores.containsKey("cy") + " " + scores.contains(Integer.valueOf(74)));
        int sum = 0;
        Vector keys = new Vector();
        for (Enumeration e = scores.keys(); e.hasMoreElements();) keys.addElement(e.nextElement());
        for (Enumeration e = scores.elements(); e.hasMoreElements();) sum += ((Integer) e.nextElement()).intValue();
        Object[] ks = new Object[keys.size()];
        keys.copyInto(ks);
        java.util.Arrays.sort(ks);
        System.out.println("sum " + sum + " keys " + java.util.Arrays.toString(ks));
        System.out.println(scores.remove("ann") + " " + scores.remove("ann") + " " + scores.size());
        try {
            scores.put(null, "x");
        } catch (NullPointerException e) {
            System.out.println("null key refused");
        }

        HashMap loot = new HashMap();
        for (int i = 0; i < 20; i++) loot.put("k" + i, Integer.valueOf(i * i));
        loot.put(null, "nothing");
        loot.put("k3", "replaced");
        System.out.println(loot.size() + " " + loot.get(null) + " " + loot.get("k3") + " " + loot.containsValue(Integer.valueOf(361)) + " " + loot.getOrDefault("zz", "dflt"));
        Iterator it = loot.entrySet().iterator();
        int removed = 0;
        while (it.hasNext()) {
            Map.Entry en = (Map.Entry) it.next();
            if (en.getValue() instanceof Integer && ((Integer) en.getValue()).intValue() % 2 == 1) {
                it.remove();
                removed++;
            }
        }
        System.out.println("removed " + removed + " left " + loot.size());
        HashMap small = new HashMap();
        small.put("b", 2);
        small.put("a", 1);
        small.put("c", 3);
        System.out.println(small + " " + small.keySet() + " " + small.values());
        for (Object k : small.keySet()) System.out.print(k + "=" + small.get(k) + ";");
        System.out.println();
        HashMap ints = new HashMap();
        for (int i = 40; i >= 0; i -= 4) ints.put(Integer.valueOf(i), "v" + i);
        System.out.println(ints);
        ints.remove(Integer.valueOf(8));
        ints.keySet().remove(Integer.valueOf(12));
        ints.values().remove("v16");
        System.out.println(ints.keySet() + " " + ints.size());

        LinkedHashMap order = new LinkedHashMap();
        order.put("zeta", 1);
        order.put("alpha", 2);
        order.put("mid", 3);
        order.put("zeta", 4);
        System.out.println(order);

        ArrayList list = new ArrayList();
        for (int i = 0; i < 10; i++) list.add(new Item("i" + i, (i * 3) % 4));
        Collections.sort(list);
        System.out.println(list);
        System.out.println(list.subList(2, 5));
        for (int r = 0; r < 3; r++) list.remove(2);
        System.out.println(list.size() + " " + list.get(2));
        Collections.reverse(list);
        Collections.swap(list, 0, list.size() - 1);
        System.out.println(list);
        for (Iterator i2 = list.iterator(); i2.hasNext();) if (((Item) i2.next()).weight == 0) i2.remove();
        System.out.println(list + " " + list.isEmpty());
        List asl = java.util.Arrays.asList(new Object[] { "x", "y", "z" });
        System.out.println(asl + " " + asl.size() + " " + asl.indexOf("z"));
        ArrayList nums = new ArrayList();
        for (int i = 0; i < 8; i++) nums.add(Integer.valueOf(i));
        nums.remove(3);
        nums.remove(Integer.valueOf(3));
        nums.remove(Integer.valueOf(6));
        nums.add(0, "head");
        nums.set(1, "one");
        System.out.println(nums + " " + nums.contains(Integer.valueOf(7)) + " " + nums.lastIndexOf(Integer.valueOf(7)));
        try {
            nums.get(20);
        } catch (IndexOutOfBoundsException e) {
            System.out.println("bad index");
        }

        LinkedList queue = new LinkedList();
        queue.add("a");
        queue.addFirst("b");
        queue.addLast("c");
        queue.offer("d");
        queue.push("e");
        System.out.println(queue + " " + queue.peek() + " " + queue.getLast() + " " + queue.poll() + " " + queue.pop() + " " + queue.removeLast() + " " + queue);
        LinkedList bfs = new LinkedList();
        boolean[] seen = new boolean[16];
        bfs.add(Integer.valueOf(1));
        seen[1] = true;
        StringBuilder visit = new StringBuilder();
        while (!bfs.isEmpty()) {
            int n = ((Integer) bfs.removeFirst()).intValue();
            visit.append(n).append(' ');
            int[] next = { n * 2, n * 3 - 1 };
            for (int m : next) if (m < 16 && !seen[m]) { seen[m] = true; bfs.addLast(Integer.valueOf(m)); }
        }
        System.out.println(visit + "| " + bfs.poll() + " " + bfs.peekFirst());

        Stack st = new Stack();
        String expr = "3 4 + 2 * 7 -";
        String[] tokens = expr.split(" ");
        for (String t : tokens) {
            if (t.equals("+") || t.equals("-") || t.equals("*")) {
                int b = ((Integer) st.pop()).intValue(), a = ((Integer) st.pop()).intValue();
                st.push(Integer.valueOf(t.equals("+") ? a + b : t.equals("-") ? a - b : a * b));
            } else st.push(Integer.valueOf(Integer.parseInt(t)));
        }
        System.out.println("rpn " + st.peek() + " " + st.size() + " " + st.empty());
        HashSet set = new HashSet();
        for (String n : "to be or not to be".split(" ")) set.add(n);
        System.out.println(set.size() + " " + set.contains("or") + " " + set.contains("xx"));
    }
}
